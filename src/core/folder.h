#pragma once

#include <QProcessEnvironment>
#include <QString>

// The folder that holds the executable, without a trailing separator.
QString AppFolder();

// Where the settings file and the log file live. A portable copy (a program folder the user
// can write) keeps both beside the executable; an installed program keeps them in the user's
// folders, since it cannot write its own.
QString SettingsFolder();
QString LogFolder();

// "Tavrel.ini" in the settings folder and "Tavrel.log" in the log folder.
QString SettingsFilePath();
QString LogFilePath();

// Sets the folders from the running executable's path (see InitFolderFrom); on failure logs
// "InitFolder" and leaves the folders empty.
void InitFolder();

// Sets the program folder to ProgramFolder and chooses the settings and log folders for it:
// the program folder when the user can write there, otherwise the user's folders, which are
// made when missing (a failure to make one is logged as "InitFolder").
void InitFolderFrom(const QString& ProgramFolder);

// Points the program, settings and log folders at one folder: for tests and the demo, which
// keep their files in a scratch folder.
void SetAppFolder(const QString& Folder);

// The user's configuration folder: $XDG_CONFIG_HOME when absolute, else ~/.config.
QString UserConfigHome(const QProcessEnvironment& Env);

struct TDataFolders {
    QString Settings;
    QString Log;
    bool operator==(const TDataFolders&) const = default;
};

// The settings and log folders for a program folder: the program folder itself when
// writable, else "tavrel" in $XDG_CONFIG_HOME and in $XDG_STATE_HOME (each taken only when
// absolute, as the base directory rules require; ~/.config and ~/.local/state otherwise).
TDataFolders ChooseDataFolders(const QString& ProgramFolder, bool ProgramFolderWritable,
                               const QProcessEnvironment& Env);
