#pragma once

#include <QString>

#include <utility>
#include <vector>

// An area rule "name:intensity": alert when the prefecture, area or city of that name (as
// the detail document writes it) observed at least that intensity.
struct TAreaRule {
    QString Name;
    int MinRank = 0;  // an intensity rank, 1 to 9
};

// The alert settings, section "Notify" of the settings file.
struct TNotifySettings {
    bool Enabled = true;
    int MinIntensity = 3;  // rank; a report whose maximum intensity reaches it alerts
    std::vector<TAreaRule> Areas;
    bool Sound = true;
    int Raise = 5;  // rank from which an alert raises the window; 0: never
    QString Command;  // run for each alert; empty: none
};

inline const QString NotifySection = QStringLiteral("Notify");

// Keys and values of one section, in file order.
using TSettingPairs = std::vector<std::pair<QString, QString>>;

// Reads the settings from the pairs of section "Notify" (keys matched without regard to
// letter case; a missing key takes its default). Each value it cannot read takes its default
// and writes one "TMainForm.LoadSettings" line naming key and value; in "Areas" only the
// rules it cannot read are dropped, so one typing slip does not lose the others.
TNotifySettings ReadNotifySettings(const TSettingPairs& Pairs);

// The six keys in their order, as the settings file writes them.
TSettingPairs WriteNotifySettings(const TNotifySettings& Settings);
