/*
 * Decides and records where the program, its settings and its log live, behind one mutex so that a
 * reader on another thread sees a whole set. InitFolder finds the program folder from the running
 * executable; when the user can write there, settings and log stay beside it, otherwise they go
 * under the XDG config and state homes. SetAppFolder puts everything in one given folder. Until
 * one of the two has run, the getters return empty strings.
 */
#include "core/folder.h"

#include "core/log.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>

namespace {

std::mutex folderLock;
QString programFolder;
TDataFolders dataFolders;

void SetFolders(const QString& Program, const TDataFolders& Data)
{
    std::lock_guard lock(folderLock);
    programFolder = Program;
    dataFolders = Data;
}

QString HomeFolder(const QProcessEnvironment& Env)
{
    const QString home = Env.value(QStringLiteral("HOME"));
    // An empty HOME falls back to the password database; with no entry there either, the result is
    // empty and the caller's path starts at the root, as "/.config".
    if (!home.isEmpty())
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_dir) : QString();
}

QString BaseFolder(const QProcessEnvironment& Env, const QString& Variable, const QString& UnderHome)
{
    const QString value = Env.value(Variable);
    // A relative or unset value is ignored, as the base directory rules ask: XDG_CONFIG_HOME=cfg
    // gives the home folder's ".config".
    if (QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return HomeFolder(Env) + u'/' + UnderHome;
}

bool UserCanWrite(const QString& Folder)
{
    // Both write and search permission are needed to create files inside the folder.
    return !Folder.isEmpty() && ::access(QFile::encodeName(Folder).constData(), W_OK | X_OK) == 0;
}

// The user's folders are private to the user, as the base directory rules ask.
void MakeFolder(const QString& Folder)
{
    if (QDir(Folder).exists())
        return;
    if (!QDir().mkpath(Folder)) {
        WriteLog(QStringLiteral("InitFolder"), QStringLiteral("cannot make the folder ") + Folder);
        return;
    }
    // Only the last folder is set to owner-only; any parents mkpath made keep their default mode.
    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

QString AppFolder()
{
    std::lock_guard lock(folderLock);
    return programFolder;
}

QString SettingsFolder()
{
    std::lock_guard lock(folderLock);
    return dataFolders.Settings;
}

QString LogFolder()
{
    std::lock_guard lock(folderLock);
    return dataFolders.Log;
}

QString SettingsFilePath()
{
    return SettingsFolder() + QStringLiteral("/Tavrel.ini");
}

QString LogFilePath()
{
    return LogFolder() + QStringLiteral("/Tavrel.log");
}

void SetAppFolder(const QString& Folder)
{
    SetFolders(Folder, {Folder, Folder});
}

QString UserConfigHome(const QProcessEnvironment& Env)
{
    return BaseFolder(Env, QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral(".config"));
}

TDataFolders ChooseDataFolders(const QString& ProgramFolder, bool ProgramFolderWritable,
                               const QProcessEnvironment& Env)
{
    if (ProgramFolderWritable)
        return {ProgramFolder, ProgramFolder};
    return {UserConfigHome(Env) + QStringLiteral("/tavrel"),
            BaseFolder(Env, QStringLiteral("XDG_STATE_HOME"), QStringLiteral(".local/state")) + QStringLiteral("/tavrel")};
}

void InitFolderFrom(const QString& ProgramFolder)
{
    const TDataFolders data =
        ChooseDataFolders(ProgramFolder, UserCanWrite(ProgramFolder), QProcessEnvironment::systemEnvironment());
    // The log folder first, so that a failure to make the settings folder can be logged.
    SetFolders(ProgramFolder, data);
    MakeFolder(data.Log);
    MakeFolder(data.Settings);
}

void InitFolder()
{
    try {
        // /proc/self/exe links to the running executable, so its parent is the program folder; on
        // failure the error is logged and the folders stay as they were.
        const auto exe = std::filesystem::read_symlink("/proc/self/exe");
        InitFolderFrom(QString::fromStdString(exe.parent_path().string()));
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("InitFolder"), QString::fromLocal8Bit(e.what()));
    }
}
