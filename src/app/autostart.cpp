/*
 * Manages the desktop autostart entry: it builds the entry's path under the user's configuration
 * folder, checks whether the entry exists, writes it and removes it. WriteAutostartEntry fills a
 * fixed desktop-entry text with the program path and the application id. DesktopExecArgument
 * quotes and escapes the path for the Exec key. The text is written through QSaveFile, so the old
 * entry is replaced only on a successful commit. Failures are logged and returned as false rather
 * than thrown.
 */
#include "app/autostart.h"

#include "app/appid.h"
#include "core/folder.h"
#include "core/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

QString EntryText(const QString& Executable)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tavrel\n"
                          "Comment=Earthquake reports of the Japan Meteorological Agency\n"
                          "Exec=%1\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(DesktopExecArgument(Executable), QString::fromLatin1(AppId));
}

}  // namespace

QString AutostartFilePath(const QProcessEnvironment& Env)
{
    return UserConfigHome(Env) + QStringLiteral("/autostart/") + QString::fromLatin1(AppId)
           + QStringLiteral(".desktop");
}

bool AutostartEnabled(const QString& FilePath)
{
    return QFileInfo(FilePath).isFile();
}

QString DesktopExecArgument(const QString& Argument)
{
    // These are the characters the desktop entry specification reserves in an Exec argument; any
    // of them, or an empty argument, forces quoting.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool quote = Argument.isEmpty() || std::any_of(Argument.begin(), Argument.end(), [](QChar c) {
                           return reserved.contains(c);
                       });
    QString text = Argument;
    // "%" is a field code even inside quotes
    text.replace(u'%', QStringLiteral("%%"));
    if (!quote)
        return text;
    QString escaped;
    for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    // the desktop entry's string rules take one more level of backslashes
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    // A newline is written as the two characters \n so that the entry stays on one line; this runs
    // after the doubling, so this backslash stays single.
    escaped.replace(u'\n', QStringLiteral("\\n"));
    return u'"' + escaped + u'"';
}

bool WriteAutostartEntry(const QString& FilePath, const QString& Executable)
{
    const QString name = QStringLiteral("WriteAutostartEntry");
    const QString program = Executable.isEmpty() ? QCoreApplication::applicationFilePath() : Executable;
    if (!QDir().mkpath(QFileInfo(FilePath).absolutePath())) {
        WriteLog(name, QStringLiteral("cannot make the folder of ") + FilePath);
        return false;
    }
    QSaveFile file(FilePath);
    // A failed open, write or commit all end here; an uncommitted QSaveFile discards its temporary
    // file, so the entry on disk stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(EntryText(program).toUtf8()) < 0 || !file.commit()) {
        WriteLog(name, FilePath + QStringLiteral(": ") + file.errorString());
        return false;
    }
    return true;
}

bool RemoveAutostartEntry(const QString& FilePath)
{
    QFile file(FilePath);
    // An entry that is already gone counts as removed, so removing twice succeeds.
    if (!file.exists() || file.remove())
        return true;
    WriteLog(QStringLiteral("RemoveAutostartEntry"), FilePath + QStringLiteral(": ") + file.errorString());
    return false;
}
