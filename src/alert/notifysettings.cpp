/*
 * Turns the key-value pairs of the "Notify" section into TNotifySettings and back. Each reader
 * looks its key up with Find. It falls back to the default of a default-constructed
 * TNotifySettings when the key is absent, and it logs and falls back when the value cannot be
 * read. Areas instead keeps each readable rule and logs the others together. Writing gives the six
 * keys in a fixed order, with ranks as IntensityFeedText writes them and Booleans as "1" or "0".
 */
#include "alert/notifysettings.h"

#include "alert/intensityrank.h"
#include "core/log.h"
#include "core/settingsvalue.h"

#include <QStringList>

#include <optional>

namespace {

// Gives the value of the first pair whose key matches regardless of letter case, so a key that
// appears twice is read from its first occurrence; nullopt when none matches, which callers take
// as "use the default".
std::optional<QString> Find(const TSettingPairs& Pairs, const QString& Key)
{
    for (const auto& [key, value] : Pairs) {
        if (key.compare(Key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

void LogBadValue(const QString& Key, const QString& Value)
{
    WriteLog(LoadSettingsLogName, QStringLiteral("%1: cannot read \"%2\" in section %3; the default applies")
                           .arg(Key, Value, NotifySection));
}

// A Boolean as the settings file writes it: an integer, non-zero for true.
bool ReadBool(const TSettingPairs& Pairs, const QString& Key, bool Default)
{
    const auto text = Find(Pairs, Key);
    if (!text)
        return Default;
    const auto value = ParseSettingsInteger(*text);
    if (!value) {
        LogBadValue(Key, *text);
        return Default;
    }
    return *value != 0;
}

// An intensity; AllowNone lets the empty value stand for "never" (rank 0).
int ReadRank(const TSettingPairs& Pairs, const QString& Key, int Default, bool AllowNone)
{
    const auto text = Find(Pairs, Key);
    if (!text)
        return Default;
    // Only Raise passes AllowNone, so a blank "Raise=" switches window raising off; for
    // MinIntensity a blank value goes on to IntensityRankFromSetting like any other text.
    if (AllowNone && text->trimmed().isEmpty())
        return 0;
    const int rank = IntensityRankFromSetting(*text);
    // A rank of 0 is taken as unreadable, so it is logged and replaced by Default rather than
    // stored.
    if (rank == 0) {
        LogBadValue(Key, *text);
        return Default;
    }
    return rank;
}

std::optional<TAreaRule> ReadRule(const QString& Text)
{
    // The last colon splits name from intensity, so a name holding a colon keeps it: "a:b:5" gives
    // the name "a:b" and the intensity text "5".
    const qsizetype colon = Text.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    TAreaRule rule{Text.left(colon).trimmed(), IntensityRankFromSetting(Text.mid(colon + 1))};
    // A rule with a blank name or an intensity that gives rank 0 is rejected whole rather than
    // kept with a default rank.
    if (rule.Name.isEmpty() || rule.MinRank == 0)
        return std::nullopt;
    return rule;
}

std::vector<TAreaRule> ReadAreas(const TSettingPairs& Pairs)
{
    std::vector<TAreaRule> rules;
    const auto text = Find(Pairs, QStringLiteral("Areas"));
    if (!text)
        return rules;
    QStringList bad;
    // Japanese input often gives the full-width comma and colon.
    QString normalised = *text;
    normalised.replace(u'，', u',').replace(u'、', u',').replace(u'：', u':');
    for (const QString& part : normalised.split(u',', Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops only truly empty parts; a part of blanks alone, such as the middle
        // of "a:3, ,b:4", is skipped here without being logged as bad.
        if (part.trimmed().isEmpty())
            continue;
        if (const auto rule = ReadRule(part))
            rules.push_back(*rule);
        else
            bad << part.trimmed();
    }
    // All rejected rules, trimmed and joined by commas, go into a single log line per read.
    if (!bad.isEmpty())
        WriteLog(LoadSettingsLogName, QStringLiteral("Areas: cannot read the rules \"%1\" in section %2; they are left out")
                               .arg(bad.join(u','), NotifySection));
    return rules;
}

QString BoolText(bool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

TNotifySettings ReadNotifySettings(const TSettingPairs& Pairs)
{
    // Each fallback comes from a default-constructed TNotifySettings, so the fallbacks are the
    // struct's member initialisers.
    const TNotifySettings defaults;
    TNotifySettings settings;
    settings.Enabled = ReadBool(Pairs, QStringLiteral("Enabled"), defaults.Enabled);
    settings.MinIntensity = ReadRank(Pairs, QStringLiteral("MinIntensity"), defaults.MinIntensity, false);
    settings.Areas = ReadAreas(Pairs);
    settings.Sound = ReadBool(Pairs, QStringLiteral("Sound"), defaults.Sound);
    settings.Raise = ReadRank(Pairs, QStringLiteral("Raise"), defaults.Raise, true);
    // Command is taken as written apart from surrounding blanks and is never logged, since any
    // text is accepted; an absent key gives the default empty command.
    settings.Command = Find(Pairs, QStringLiteral("Command")).value_or(defaults.Command).trimmed();
    return settings;
}

TSettingPairs WriteNotifySettings(const TNotifySettings& Settings)
{
    QStringList areas;
    // Each rule is written back as "name:intensity", the form ReadRule splits at its last colon.
    for (const TAreaRule& rule : Settings.Areas)
        areas << rule.Name + u':' + IntensityFeedText(rule.MinRank);
    return {
        {QStringLiteral("Enabled"), BoolText(Settings.Enabled)},
        {QStringLiteral("MinIntensity"), IntensityFeedText(Settings.MinIntensity)},
        {QStringLiteral("Areas"), areas.join(u',')},
        {QStringLiteral("Sound"), BoolText(Settings.Sound)},
        {QStringLiteral("Raise"), IntensityFeedText(Settings.Raise)},
        {QStringLiteral("Command"), Settings.Command},
    };
}
