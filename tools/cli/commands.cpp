/*
 * Keeps the table of subcommands that main looks up by its first argument, and the helpers the
 * commands share for errors, input files and settings. Commands add themselves through
 * RegisterCommand while constants are initialised, before main runs.
 */
#include "commands.h"

#include "app/inistore.h"
#include "core/folder.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>

std::map<std::string, Command>& Commands()
{
    // A function-local static is built on its first call, so registrations from other files'
    // initialisers find it ready whatever order they run in.
    static std::map<std::string, Command> commands;
    return commands;
}

bool RegisterCommand(const std::string& Name, const std::string& Usage, CommandFn Run)
{
    // emplace keeps an existing entry, so a second command with the same name is ignored.
    Commands().emplace(Name, Command{Usage, std::move(Run)});
    return true;
}

void PrintError(const QString& Message)
{
    std::fprintf(stderr, "tavrel-cli: %s\n", Message.toLocal8Bit().constData());
}

int UsageError(const std::string& Name)
{
    PrintError(QStringLiteral("usage: ") + QString::fromStdString(Commands().at(Name).usage));
    return 2;
}

std::optional<QByteArray> ReadInputFile(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        PrintError(Path + QStringLiteral(": ") + file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<TSettings> SettingsFrom(const QString& IniPath)
{
    if (IniPath.isEmpty())
        return TSettings{};
    const QFileInfo info(IniPath);
    if (!info.isFile()) {
        PrintError(IniPath + QStringLiteral(": no such settings file"));
        return std::nullopt;
    }
    SetAppFolder(info.absolutePath());
    IniStore store(IniPath);
    try {
        store.Load();
    } catch (const std::exception& e) {
        PrintError(IniPath + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    return LoadSettings(store);
}
