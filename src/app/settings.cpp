/*
 * Reads and writes the settings file: the window position and title colour in the Form section,
 * every map colour field in the MapColor section, and the alerts' own section. Reading takes each
 * field's default for missing or bad values. Saving writes the same keys in the same order, then
 * the file, logging instead of throwing when that fails.
 */
#include "app/settings.h"

#include "core/folder.h"
#include "core/log.h"
#include "core/settingsvalue.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const QString FormSection = QStringLiteral("Form");
const QString MapSection = QStringLiteral("MapColor");
const QString SaveName = QStringLiteral("TMainForm.SaveSettings");

QString ColourText(TAlphaColor Color)
{
    // A colour is "$" plus eight upper-case hex digits, so 0xFF87CEFA becomes "$FF87CEFA".
    return QStringLiteral("$%1").arg(Color, 8, 16, QLatin1Char('0')).toUpper();
}

int ReadInteger(const IniStore& Store, const QString& Section, const QString& Key, int Default)
{
    // A missing key, or text that ParseSettingsInteger gives no value for, yields Default.
    return ParseSettingsInteger(Store.ReadString(Section, Key, QString())).value_or(Default);
}

bool ReadBool(const IniStore& Store, const QString& Key, bool Default)
{
    // A flag is stored as an integer, and any non-zero value reads as true.
    return ReadInteger(Store, MapSection, Key, Default ? 1 : 0) != 0;
}

// A colour that is not a number takes its default instead of stopping the start-up.
TAlphaColor ReadColour(const IniStore& Store, const QString& Section, const QString& Key, TAlphaColor Default)
{
    // A missing key reads as the default's own text, so a log line follows only when that text
    // does not parse.
    const QString text = Store.ReadString(Section, Key, ColourText(Default));
    if (const auto value = ParseSettingsInteger(text))
        return static_cast<TAlphaColor>(*value);
    WriteLog(LoadSettingsLogName, QStringLiteral("%1: \"%2\" is not a colour, using %3").arg(Key, text, ColourText(Default)));
    return Default;
}

QLocale NumberLocale(const QLocale& Locale)
{
    QLocale locale(Locale);
    // No group separator is written, and one in the text makes parsing fail. Reading and writing
    // use the same locale, so the decimal sign matches.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

float ReadFloat(const IniStore& Store, const QString& Key, float Default, const QLocale& Locale)
{
    const QString text = Store.ReadString(MapSection, Key, QString());
    bool ok = false;
    const float value = NumberLocale(Locale).toFloat(text, &ok);
    // Unparsable, infinite or NaN text leaves the default in place.
    return ok && std::isfinite(value) ? value : Default;
}

// Three significant digits, shown with two decimals: 0.3 is "0.30".
QString FloatText(float Value, const QLocale& Locale)
{
    // Rounding to three significant digits happens before formatting. For example, 0.12345 becomes
    // 0.123 and is written as "0.12".
    const double rounded = QString::number(static_cast<double>(Value), 'g', 3).toDouble();
    return NumberLocale(Locale).toString(rounded, 'f', 2);
}

void WriteBool(IniStore& Store, const QString& Key, bool Value)
{
    Store.WriteString(MapSection, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void WriteColour(IniStore& Store, const QString& Section, const QString& Key, TAlphaColor Value)
{
    Store.WriteString(Section, Key, ColourText(Value));
}

TNotifySettings ReadNotify(const IniStore& Store)
{
    TSettingPairs pairs;
    // Every key present in the alerts' section is handed to ReadNotifySettings as a key and value
    // pair.
    for (const QString& key : Store.Keys(NotifySection))
        pairs.emplace_back(key, Store.ReadString(NotifySection, key, QString()));
    return ReadNotifySettings(pairs);
}

void WriteNotify(IniStore& Store, const TNotifySettings& Values)
{
    for (const auto& [key, value] : WriteNotifySettings(Values))
        Store.WriteString(NotifySection, key, value);
}

// A map colour field under its key, by the field's type.
void ReadMapColor(const IniStore& Store, const QString& Key, bool& Field, const QLocale&)
{
    // These overloads are picked by the field's type, so the field macro can call a single name
    // for every map colour field.
    Field = ReadBool(Store, Key, Field);
}

void ReadMapColor(const IniStore& Store, const QString& Key, TAlphaColor& Field, const QLocale&)
{
    Field = ReadColour(Store, MapSection, Key, Field);
}

// A blend outside 0..1 would push the map's colours out of range; it is clamped, and
// written back so.
void ReadMapColor(const IniStore& Store, const QString& Key, float& Field, const QLocale& Locale)
{
    Field = std::clamp(ReadFloat(Store, Key, Field, Locale), 0.0f, 1.0f);
}

void WriteMapColor(IniStore& Store, const QString& Key, bool Value, const QLocale&)
{
    WriteBool(Store, Key, Value);
}

void WriteMapColor(IniStore& Store, const QString& Key, TAlphaColor Value, const QLocale&)
{
    WriteColour(Store, MapSection, Key, Value);
}

void WriteMapColor(IniStore& Store, const QString& Key, float Value, const QLocale& Locale)
{
    Store.WriteString(MapSection, Key, FloatText(Value, Locale));
}

}  // namespace

QString SettingsFileName()
{
    return SettingsFilePath();
}

std::unique_ptr<IniStore> OpenSettings(const QString& FileName)
{
    auto store = std::make_unique<IniStore>(FileName);
    try {
        // A load failure is logged and gives null, so the caller keeps the defaults and must not
        // save over the file.
        store->Load();
    } catch (const std::exception& e) {
        WriteLog(LoadSettingsLogName, QString::fromUtf8(e.what()));
        return nullptr;
    }
    return store;
}

TSettings LoadSettings(const IniStore& Store, const QLocale& Locale)
{
    TSettings s;
    // Each read passes the struct's own default, so a missing key keeps it.
    s.MainLeft = ReadInteger(Store, FormSection, QStringLiteral("MainLeft"), s.MainLeft);
    s.MainTop = ReadInteger(Store, FormSection, QStringLiteral("MainTop"), s.MainTop);
    s.TitleColor = ReadColour(Store, FormSection, QStringLiteral("TitleColor"), s.TitleColor);

    TDrawMapRec& m = s.MapColors;
// The key is the field's name spelled as written, and the field's current value serves as its
// default.
#define TAVREL_READ_FIELD(Type, Name, Default) ReadMapColor(Store, QStringLiteral(#Name), m.Name, Locale);
    TAVREL_MAP_COLOR_FIELDS(TAVREL_READ_FIELD)
#undef TAVREL_READ_FIELD
    s.Notify = ReadNotify(Store);
    return s;
}

void SaveSettings(IniStore& Store, const TSettings& Values, const QLocale& Locale)
{
    // Positions are written as plain decimal numbers.
    Store.WriteString(FormSection, QStringLiteral("MainLeft"), QString::number(Values.MainLeft));
    Store.WriteString(FormSection, QStringLiteral("MainTop"), QString::number(Values.MainTop));
    WriteColour(Store, FormSection, QStringLiteral("TitleColor"), Values.TitleColor);

    const TDrawMapRec& m = Values.MapColors;
// The same field list as the load, so keys are written in the order they are read.
#define TAVREL_WRITE_FIELD(Type, Name, Default) WriteMapColor(Store, QStringLiteral(#Name), m.Name, Locale);
    TAVREL_MAP_COLOR_FIELDS(TAVREL_WRITE_FIELD)
#undef TAVREL_WRITE_FIELD
    WriteNotify(Store, Values.Notify);

    // A failed write is only logged; the values stay in the store.
    try {
        Store.UpdateFile();
    } catch (const std::exception& e) {
        WriteLog(SaveName, QString::fromUtf8(e.what()));
    }
}
