#pragma once

#include "alert/notifysettings.h"
#include "app/inistore.h"
#include "basemap/drawmaprec.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// What the settings file holds: the window's position, the title bar's colour, the map
// colours and the alerts.
struct TSettings {
    int MainLeft = 200;
    int MainTop = 200;
    TAlphaColor TitleColor = 0xFF87CEFA;
    TDrawMapRec MapColors;
    TNotifySettings Notify;
};

// How long after the window last moved or was resized the settings are written.
inline constexpr int SettingsSaveDelay = 3000;  // ms

// "Tavrel.ini" in the settings folder (SettingsFilePath).
QString SettingsFileName();

// Opens the store on FileName. A missing file gives an empty store (every key at its
// default). A file that is there but cannot be read, or is no regular file of UTF-8 text
// of at most IniStore::MaxFileSize bytes, gives nullptr and the log line
// "TMainForm.LoadSettings": the defaults apply and the close must not overwrite the file.
std::unique_ptr<IniStore> OpenSettings(const QString& FileName);

// Reads the eighteen keys of the window and the map colours and the section of the alerts.
// Missing or bad values take their defaults; a bad colour or alert value also writes the log
// line "TMainForm.LoadSettings" naming the key and the value. KenkyoBlend is clamped to 0..1.
TSettings LoadSettings(const IniStore& Store, const QLocale& Locale = QLocale::system());

// Writes the eighteen keys and the alerts' section in their order and the store to its file. A file that cannot be
// written gives the log line "TMainForm.SaveSettings"; nothing is thrown.
void SaveSettings(IniStore& Store, const TSettings& Values, const QLocale& Locale = QLocale::system());
