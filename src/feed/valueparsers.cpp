/*
 * Reads the feed's text values (numbers, date-times, degree-minute angles and coordinate strings)
 * and gives plain access to JSON members. Each reader works on one byte per character. ASCII UTF-8
 * is read in place; any other text is decoded to a QString and mapped to one byte per UTF-16 unit,
 * each non-ASCII unit becoming a byte that no reader accepts. Numbers are parsed with from_chars,
 * which ignores the process locale. On bad input each reader falls back to zero, null or a default
 * text.
 */
#include "feed/valueparsers.h"

#include "core/rounding.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

// The readers below work on a text's characters one byte each: ASCII as itself, any other
// character as NotAscii, which none of them accepts, so that lengths and positions count
// characters as they do in a QString.
constexpr char NotAscii = '\x80';

std::string CharBytes(const QString& Text)
{
    // One byte per UTF-16 unit, so a character outside the Basic Multilingual Plane counts as two,
    // as it does in QString::size.
    std::string bytes(static_cast<std::size_t>(Text.size()), NotAscii);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i].unicode() < 0x80)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(Text[i].unicode());
    }
    return bytes;
}

bool IsAscii(std::string_view Utf8)
{
    return std::all_of(Utf8.begin(), Utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Runs Read on the characters of a UTF-8 text: in place when it is ASCII, as the feed's
// values are, otherwise on its characters as a QString has them.
template <typename TRead>
auto OnChars(std::string_view Utf8, TRead Read)
{
    // ASCII UTF-8 already has one byte per character, so it needs no conversion.
    if (IsAscii(Utf8))
        return Read(Utf8);
    return Read(CharBytes(QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()))));
}

// from_chars accepts no leading '+', so one is stripped unless another sign follows; "+-5" stays
// invalid. A lone "+", empty text, trailing characters and values out of the type's range all give
// none. For double, from_chars also accepts "inf" and "nan", which ToSingle turns away.
template <typename T>
std::optional<T> ReadNumber(std::string_view Chars)
{
    // The agency writes "." as the decimal point whatever the locale.
    if (Chars.size() > 1 && Chars[0] == '+' && Chars[1] != '-' && Chars[1] != '+')
        Chars.remove_prefix(1);
    T value = 0;
    const char* end = Chars.data() + Chars.size();
    const auto [ptr, ec] = std::from_chars(Chars.data(), end, value);
    if (ec != std::errc() || ptr != end || Chars.empty())
        return std::nullopt;
    return value;
}

std::optional<double> ReadDouble(std::string_view Chars)
{
    return ReadNumber<double>(Chars);
}

std::optional<std::int32_t> ReadInt(std::string_view Chars)
{
    return ReadNumber<std::int32_t>(Chars);
}

// Values beyond float's finite range would become infinity when narrowed, so they count as no
// number.
std::optional<float> ToSingle(std::optional<double> Value)
{
    if (!Value || !std::isfinite(*Value) || std::fabs(*Value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(*Value);
}

float FloatZero(std::string_view Chars)
{
    return ToSingle(ReadDouble(Chars)).value_or(0.0f);
}

// Fixed 1-based positions: year 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16, second 18-19.
// The separators are not checked, and anything after the nineteenth character is ignored.
// "2021-03-15T22:08:00+09:00" thus becomes 22:08:00 on 2021-03-15, tagged UTC and not shifted.
TDateTime ReadDateTime(std::string_view Chars)
{
    if (Chars.size() < 19)
        return {};
    const auto piece = [&](std::size_t from, std::size_t length) { return ReadInt(Chars.substr(from - 1, length)); };
    const auto year = piece(1, 4), month = piece(6, 2), day = piece(9, 2);
    const auto hour = piece(12, 2), minute = piece(15, 2), second = piece(18, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return {};
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second);
    // QDate accepts negative years, so a year below 1 is rejected separately.
    if (*year < 1 || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

// Starts from the text read as a plain number, which is returned when the text has no
// degree-minute form. "+3540.5" splits into degrees "35" and minutes "40.5", giving 35 + 40.5/60 =
// 35.675; a leading '-' negates the result.
float ReadDegMin(std::string_view Chars)
{
    float result = FloatZero(Chars);
    std::string_view rest = Chars;
    bool negative = false;
    if (rest.starts_with('+')) {
        rest.remove_prefix(1);
    } else if (rest.starts_with('-')) {
        rest.remove_prefix(1);
        negative = true;
    }
    const std::size_t point = rest.find('.');
    const std::string_view whole = rest.substr(0, point);
    // Fewer than two digits before the point leave no room for minutes.
    if (whole.size() < 2)
        return result;
    const auto degrees = ReadInt(whole.substr(0, whole.size() - 2));
    if (!degrees)
        return result;
    result = static_cast<float>(*degrees);
    std::string minutesText(whole.substr(whole.size() - 2));
    if (point != std::string_view::npos) {
        const std::string_view fraction = rest.substr(point + 1);
        minutesText += '.';
        // Only the part up to a second point is kept, so "40.5.1" reads as 40.5.
        minutesText += fraction.substr(0, fraction.find('.'));
    }
    const auto minutes = ReadDouble(minutesText);
    if (!minutes)
        return result;
    const float value = static_cast<float>(*degrees + *minutes / 60.0);
    return negative ? -value : value;
}

QString DepthText(std::string_view Piece)
{
    // The piece is an altitude in metres, so the depth is its negation: "-10000" gives 10000 and
    // then "10km". A missing, unreadable, zero or positive altitude gives "ごく浅い".
    const double below = -static_cast<double>(ReadInt(Piece).value_or(0));
    if (below <= 0)
        return QStringLiteral("ごく浅い");
    return QString::number(static_cast<qint64>(RoundHalfEven(below / 1000.0))) + QStringLiteral("km");
}

float DegreesFromPiece(std::string_view Piece)
{
    const float value = FloatZero(Piece);
    // A plain latitude or longitude lies within 180, so a larger value is read as degrees and
    // minutes run together: "+3540.5" becomes 35.675.
    return value > 180 ? ReadDegMin(Piece) : value;
}

// "+35.6+139.7-10000/": the pieces begin at each sign or after a comma; slashes are
// dropped. Only the first four pieces are read, and each is short.
void ReadCod(std::string_view Chars, TJmaRec& Rec)
{
    // pieces[0] collects what comes before the first sign. That sign moves to index 1, so
    // latitude, longitude and depth land in pieces 1 to 3 with their signs. For
    // "+35.6+139.7-10000/" the index ends at 3; characters past the fourth piece are dropped.
    std::array<std::string, 4> pieces;
    std::size_t index = 0;
    for (const char c : Chars) {
        if (c == '/')
            continue;
        if (c == '+' || c == '-' || c == ',')
            ++index;
        if (c != ',' && index < pieces.size())
            pieces[index] += c;
    }
    // Epicenter and Depth are reset first, so text with too few pieces leaves a zero epicenter and
    // "-" as the depth.
    Rec.Epicenter = {};
    Rec.Depth = QStringLiteral("-");
    if (index >= 2) {
        Rec.Epicenter.Y = DegreesFromPiece(pieces[1]);
        Rec.Epicenter.X = DegreesFromPiece(pieces[2]);
    }
    if (index >= 3)
        Rec.Depth = DepthText(pieces[3]);
}

}  // namespace

const nlohmann::json* JsonMember(const nlohmann::json& Value, const char* Name)
{
    if (!Value.is_object())
        return nullptr;
    const auto found = Value.find(Name);
    // The pointer refers into Value and stays valid only while Value is unchanged.
    return found == Value.end() ? nullptr : &*found;
}

QString JsonText(const nlohmann::json& Value)
{
    switch (Value.type()) {
    case nlohmann::json::value_t::string:
        return QString::fromStdString(Value.get_ref<const std::string&>());
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::discarded:
        return {};
    default:
        // Numbers, booleans and null are written as dump gives them, e.g. 35.6 as "35.6".
        return QString::fromStdString(Value.dump());
    }
}

std::optional<QString> JsonMemberText(const nlohmann::json& Value, const char* Name)
{
    if (const nlohmann::json* member = JsonMember(Value, Name))
        return JsonText(*member);
    return std::nullopt;
}

TDateTime JsonStrToDateTime(std::string_view Utf8)
{
    return OnChars(Utf8, ReadDateTime);
}

float StrToFloatZero(std::string_view Utf8)
{
    return OnChars(Utf8, FloatZero);
}

std::int32_t StrToIntZero(std::string_view Utf8)
{
    return OnChars(Utf8, [](std::string_view Chars) { return ReadInt(Chars).value_or(0); });
}

void CodToEpicenter(const QString& Text, TJmaRec& Rec)
{
    // A QString already has one unit per character, so it is mapped directly, with no ASCII check.
    ReadCod(CharBytes(Text), Rec);
}

void CodToEpicenter(std::string_view Utf8, TJmaRec& Rec)
{
    OnChars(Utf8, [&Rec](std::string_view Chars) { ReadCod(Chars, Rec); });
}

float DegMinToDegree(std::string_view Utf8)
{
    return OnChars(Utf8, ReadDegMin);
}
