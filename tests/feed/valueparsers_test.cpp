/*
 * Checks the readers that turn feed text into values: times, floats, 32-bit integers, epicentre
 * positions with depth, degree-minute angles and JSON values as text. The number, time and
 * position readers give zero, a null time or "-" instead of failing, and the case tables pin the
 * exact point where text stops being accepted. The last reader test feeds each text both as UTF-8
 * bytes and as a QString, and compares the results with those for AsciiStandIn's text. Positions
 * are counted in QString characters.
 */
#include "asciistandin.h"
#include "feed/valueparsers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <string_view>

namespace {

// Test inputs come from UTF-8 literals, so multi-byte characters reach the QString overloads
// intact.
QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace

TEST(JsonStrToDateTime, ReadsWallClockTimeOrGivesZero)
{
    // The time is read as written, with no offset required or applied. Only the character count
    // and the field values are checked, so a short text or an impossible date such as February 30,
    // hour 24 or second 60 gives a null TDateTime.
    const struct {
        const char* text;
        const char* expected;  // "" for zero
    } cases[] = {
        {"2021-03-15T22:08:00+09:00", "2021-03-15 22:08:00"},
        {"2021-03-15T22:08:00", "2021-03-15 22:08:00"},
        {"2021/03/15 22:08:00", "2021-03-15 22:08:00"},  // separators are not examined
        {"2024-01-01T16:10:22-05:00", "2024-01-01 16:10:22"},  // no zone conversion
        {"2021-03-15T22:08:0", ""},                          // 18 characters
        {"2021-02-30T10:00:00", ""},
        {"2021-04-31T10:00:00", ""},
        {"2021-13-01T10:00:00", ""},
        {"2021-03-15T24:00:00", ""},
        {"2021-03-15T23:59:60", ""},
        {"20a1-03-15T22:08:00", ""},
        {"0000-01-01T00:00:00", ""},
        {"", ""},
        {"発表発表発表発表発表発表発表発表発表発表", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TDateTime value = JsonStrToDateTime(std::string_view(c.text));
        // A null time shows as an empty string, which matches the "" expectations.
        const QString shown = value.isNull() ? QString() : value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_EQ(shown, Q(c.expected));
    }
}

TEST(StrToFloatZero, ReadsDecimalsOrGivesZero)
{
    // Only a whole decimal text within float range is read. An exponent such as 1e2 and a leading
    // plus are accepted. Trailing characters, a comma, a space, inf, nan, a doubled sign or 1e39
    // (beyond float's range) all give 0.
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"2.9", 2.9f}, {"7.1", 7.1f}, {"-1.5", -1.5f}, {"+35.6", 35.6f}, {"10", 10.0f}, {"1e2", 100.0f},
        {"", 0}, {"Ｍ不明", 0}, {"abc", 0}, {"1.5x", 0}, {" ", 0}, {"1e39", 0}, {"-1e39", 0},
        {"inf", 0}, {"nan", 0}, {"+", 0}, {"++1", 0}, {"1,5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToFloatZero(std::string_view(c.text)), c.expected);
    }
}

TEST(StrToIntZero, ReadsSigned32BitDecimalsOrGivesZero)
{
    // The range is exactly that of int32: 2147483648 overflows by one and gives 0, while
    // -2147483648 is kept. That value is written as -2147483647 - 1 because the literal 2147483648
    // does not fit an int before it is negated.
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"495", 495}, {"-10000", -10000}, {"+0", 0}, {"+16000", 16000}, {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1}, {"2147483648", 0}, {"", 0}, {"12a", 0}, {"1.5", 0}, {"$FF", 0},
        {"abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToIntZero(std::string_view(c.text)), c.expected);
    }
}

TEST(CodToEpicenter, ReadsPositionAndDepth)
{
    // A position text gives latitude, longitude and an optional depth in metres, each with its
    // sign, and ends with /. Only a negative depth is written in km, rounding halves to even:
    // -10500 gives 10km and -11500 gives 12km. A zero, positive or unreadable depth gives ごく浅い,
    // and a missing depth gives "-". A four-digit degree part is read as degrees and minutes:
    // +3729.7 is 37 + 29.7 / 60 = 37.495. Text without both coordinates leaves the position at
    // 0,0.
    const struct {
        const char* cod;
        float lat;
        float lon;
        const char* depth;
    } cases[] = {
        {"+35.6+139.7-10000/", 35.6f, 139.7f, "10km"},
        {"+37.1+136.7-10000/", 37.1f, 136.7f, "10km"},
        {"+35.6+139.7+0/", 35.6f, 139.7f, "ごく浅い"},
        {"+35.6+139.7-0/", 35.6f, 139.7f, "ごく浅い"},
        {"+35.6+139.7+500/", 35.6f, 139.7f, "ごく浅い"},
        {"+35.6+139.7/", 35.6f, 139.7f, "-"},
        {"-20.7+169.2/", -20.7f, 169.2f, "-"},
        {"+35.6+139.7-10500/", 35.6f, 139.7f, "10km"},  // halves to even
        {"+35.6+139.7-11500/", 35.6f, 139.7f, "12km"},
        {"+35.6+139.7-500/", 35.6f, 139.7f, "0km"},
        {"+35.6+139.7-1499/", 35.6f, 139.7f, "1km"},
        {"+35.6+139.7-abc/", 35.6f, 139.7f, "ごく浅い"},
        {"+3729.7+13716.2-16000/", 37.495f, 137.27f, "16km"},  // degrees and minutes
        {"", 0, 0, "-"},
        {"/", 0, 0, "-"},
        {"+35.6", 0, 0, "-"},
        {"garbage", 0, 0, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cod);
        TJmaRec rec;
        CodToEpicenter(Q(c.cod), rec);
        EXPECT_NEAR(rec.Epicenter.Y, c.lat, 1e-4);
        EXPECT_NEAR(rec.Epicenter.X, c.lon, 1e-4);
        EXPECT_EQ(rec.Depth, Q(c.depth));
    }
}

TEST(DegMinToDegree, ReadsDegreesAndMinutes)
{
    // The two digits before the point are minutes, so -13540 is -(135 + 40/60) = -135.6667. A text
    // of two digits or fewer is taken as plain degrees. Unreadable or empty text gives 0.
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"+3540.5", 35.675f}, {"-13540", -135.6667f}, {"3729.7", 37.495f}, {"+13716.2", 137.27f},
        {"3540.", 35.6666667f}, {"40", 40.0f},   // too short for degrees: the plain number
        {"abc", 0.0f}, {"", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(DegMinToDegree(std::string_view(c.text)), c.expected, 1e-4);
    }
}

// The list reader hands the readers UTF-8 bytes, a map's coordinates come as a QString: all
// read the same characters alike, positions and lengths counted in characters as a QString
// counts them, so a text reads as its ASCII stand-in does.
TEST(ValueReaders, ReadUtf8AsTheyReadTheSameQString)
{
    // The texts mix full-width digits, CJK characters, an emoji (two QString characters but four
    // UTF-8 bytes) and é. This makes byte counts and character counts differ at every separator
    // position.
    const char* texts[] = {
        "2021-03-15T22:08:00+09:00", "2021年03-15T22:08:00", "２０２１-03-15T22:08:00", "発2021-03-15T22:08:00",
        "2021-03-15T22:08:00発", "😀21-03-15T22:08:00", "+37.1+136.7-10000/", "+3729.7+13716.2-16000/",
        "+35.6,139.7-10500/発", "+35é6+139.7-1499/", "+１35.6+139.7-10000/", "++35.6++139.7--10000//",
        "+3729.7.5+13716.2.1-16000/", "+3540.5+13540.+0/", "2.9", "+2.9", "-1.5", "Ｍ不明", "1e39", "inf", "++1",
        "495", "+495", "2147483648", "-2147483648", "", "/", "é", "+",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::string_view utf8(text);
        const QString q = Q(text);
        const std::string standIn = AsciiStandIn(q);
        EXPECT_EQ(JsonStrToDateTime(utf8), JsonStrToDateTime(standIn));
        EXPECT_EQ(StrToFloatZero(utf8), StrToFloatZero(standIn));
        EXPECT_EQ(StrToIntZero(utf8), StrToIntZero(standIn));
        TJmaRec fromUtf8, fromQString;
        // The same text goes through both CodToEpicenter overloads: the UTF-8 view and the
        // QString.
        CodToEpicenter(utf8, fromUtf8);
        CodToEpicenter(q, fromQString);
        EXPECT_EQ(fromUtf8.Epicenter.X, fromQString.Epicenter.X);
        EXPECT_EQ(fromUtf8.Epicenter.Y, fromQString.Epicenter.Y);
        EXPECT_EQ(fromUtf8.Depth, fromQString.Depth);
    }
    EXPECT_EQ(JsonStrToDateTime(std::string_view("2021年03-15T22:08:00")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              QStringLiteral("2021-03-15 22:08:00"));  // the separators are characters, not bytes
}

TEST(JsonText, GivesTheTextOfAnyValue)
{
    using nlohmann::json;
    // A string gives its text without quotes, a number its digits and null the word "null". An
    // object or an array gives an empty QString.
    EXPECT_EQ(JsonText(json("能登")), QStringLiteral("能登"));
    EXPECT_EQ(JsonText(json(1)), QStringLiteral("1"));
    EXPECT_EQ(JsonText(json(nullptr)), QStringLiteral("null"));
    EXPECT_EQ(JsonText(json::object()), QString());
    EXPECT_EQ(JsonText(json::array()), QString());
}
