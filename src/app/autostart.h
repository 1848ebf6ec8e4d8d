#pragma once

#include <QProcessEnvironment>
#include <QString>

// The user's autostart entry, which the desktop reads at login to start the viewer:
// "<app id>.desktop" in the autostart folder of the user's configuration folder.
QString AutostartFilePath(const QProcessEnvironment& Env = QProcessEnvironment::systemEnvironment());

bool AutostartEnabled(const QString& FilePath = AutostartFilePath());

// Writes the entry that starts Executable (the running program when empty), making the folder
// when missing. A failure writes the log line "WriteAutostartEntry" and gives false.
bool WriteAutostartEntry(const QString& FilePath = AutostartFilePath(), const QString& Executable = {});

// Removes the entry; an entry that is not there is no failure. A failure writes the log line
// "RemoveAutostartEntry" and gives false.
bool RemoveAutostartEntry(const QString& FilePath = AutostartFilePath());

// One argument of a desktop entry's Exec key: quoted when it holds a blank or a reserved
// character, with the characters that quoting reserves escaped.
QString DesktopExecArgument(const QString& Argument);
