#include "commands.h"

#include <QFile>

#include <cstdio>

std::map<std::string, Command>& Commands()
{
    static std::map<std::string, Command> commands;
    return commands;
}

bool RegisterCommand(const std::string& Name, const std::string& Usage, CommandFn Run)
{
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
