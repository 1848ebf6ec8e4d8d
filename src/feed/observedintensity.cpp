/*
 * Reads a report's nested prefecture, area, city and station lists into a compact store and hands
 * the places back in document order. The reader walks the JSON depth first and calls Add once for
 * each named place. Add appends the name to one shared text, any coordinates to one shared byte
 * array, and a four-byte record of length, flags and class. Lengths too long for sixteen bits go
 * to a side list in the order they were added, so Walk must read from the first place to find each
 * offset. The first list that is not an array fixes how many places ForEach shows.
 */
#include "feed/observedintensity.h"

#include "feed/valueparsers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

using nlohmann::json;

constexpr std::uint8_t LevelBits = 0x03;  // the level less one
constexpr std::uint8_t CompleteFlag = 0x04;
constexpr std::uint8_t CoordinatesFlag = 0x08;
constexpr std::uint8_t PackedFlag = 0x10;

// Coordinates are nearly always decimal numbers: such texts are kept two characters a byte.
constexpr std::string_view NibbleSymbols = "0123456789.,-+eE";

bool Packable(const QByteArray& Text)
{
    return std::all_of(Text.begin(), Text.end(), [](char C) { return NibbleSymbols.find(C) != std::string_view::npos; });
}

// Each character becomes its index in NibbleSymbols, with even positions in the high nibble and
// odd ones in the low: "35.6" gives 0x35, 0xA6. An odd-length text leaves the last low nibble
// zero, which would read back as '0', so the length is kept apart.
QByteArray Pack(const QByteArray& Text)
{
    QByteArray packed((Text.size() + 1) / 2, '\0');
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const auto symbol = static_cast<char>(NibbleSymbols.find(Text[i]));
        packed[i / 2] = static_cast<char>(packed[i / 2] | (i % 2 ? symbol : symbol << 4));
    }
    return packed;
}

QByteArray Unpack(QByteArrayView Packed, qsizetype Length)
{
    QByteArray text(Length, '\0');
    for (qsizetype i = 0; i < Length; ++i) {
        const auto byte = static_cast<unsigned char>(Packed[i / 2]);
        text[i] = NibbleSymbols[i % 2 ? byte & 0x0F : byte >> 4];
    }
    return text;
}

// -1 when the member is absent, otherwise IntensityClass of its text, so an unrecognised text
// gives 0.
int ClassOf(const json& Element, const char* Member)
{
    const auto intensity = JsonMemberText(Element, Member);
    return intensity ? IntensityClass(*intensity) : -1;
}

// With only a latitude this gives just that, and with only a longitude ",lon". With neither part,
// or with no "latlon" object, it gives the empty text, which Add takes as no coordinates.
QByteArray CoordinatesOf(const json& Station)
{
    const json* latlon = JsonMember(Station, "latlon");
    if (!latlon)
        return {};
    QString text = JsonMemberText(*latlon, "lat").value_or(QString());
    if (const auto lon = JsonMemberText(*latlon, "lon"))
        text += u',' + *lon;
    return text.toUtf8();
}

}  // namespace

namespace {

// The intensity texts in class order, class 1 first.
constexpr std::array<const char16_t*, 9> IntensityTexts = {u"1", u"2", u"3", u"4", u"5-", u"5+", u"6-", u"6+", u"7"};

}  // namespace

int IntensityClass(QStringView Text)
{
    for (std::size_t i = 0; i < IntensityTexts.size(); ++i)
        if (Text == QStringView(IntensityTexts[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

QString IntensityClassText(int Class)
{
    if (Class < 1 || Class > int(IntensityTexts.size()))
        return {};
    return QString::fromUtf16(IntensityTexts[std::size_t(Class) - 1]);
}

// Walks the prefecture list depth first, each level through the member that holds it.
class TObservedIntensityReader {
public:
    explicit TObservedIntensityReader(TObservedIntensity& Target)
        : FTarget(Target)
    {
    }

    void Prefectures(const json& List)
    {
        // A root that is not an array is refused before any place is added, so no place is shown.
        if (!List.is_array()) {
            Refuse("the document");
            return;
        }
        for (const json& pref : List) {
            const auto name = JsonMemberText(pref, "Name");
            if (!name)
                continue;
            FTarget.Add(TObservedPlace::Prefecture, *name, ClassOf(pref, "MaxInt"), {});
            const std::size_t index = FTarget.FPlaces.size() - 1;
            // Refuse keeps only the first failure, so the prefecture during whose reading it
            // happened is the only one left without CompleteFlag.
            const bool refusedBefore = !FTarget.FFailure.isEmpty();
            if (const json* areas = JsonMember(pref, "Area"))
                Below(*areas, "\"Area\"", TObservedPlace::Area);
            if (refusedBefore || FTarget.FFailure.isEmpty())
                FTarget.FPlaces[index].Flags |= CompleteFlag;
        }
    }

private:
    // An object in place of an array is still read as its one place, for ForEachAll. A string,
    // number or null adds nothing.
    void Below(const json& List, const char* What, TObservedPlace::TLevel Level)
    {
        if (List.is_array()) {
            for (const json& element : List)
                Place(element, Level);
            return;
        }
        Refuse(What);
        // A list of one place written as the place itself is read on for those who take
        // every place.
        if (List.is_object())
            Place(List, Level);
    }

    // The strict reading ends before the next place: only arrays hold places.
    void Refuse(const char* What)
    {
        if (!FTarget.FFailure.isEmpty())
            return;
        FTarget.FFailure = QString::fromUtf8(What) + QStringLiteral(" is not an array");
        // The count includes the place whose list was refused, so that place is shown but nothing
        // inside it.
        FTarget.FShownPlaces = FTarget.FPlaces.size();
    }

    void Place(const json& Element, TObservedPlace::TLevel Level)
    {
        // Indexed by level: an area's children are under "City" and a city's under
        // "IntensityStation". The other entries are not reached.
        static constexpr std::array<const char*, 5> children = {"", "", "City", "IntensityStation", ""};
        static constexpr std::array<const char*, 5> childNames = {"", "", "\"City\"", "\"IntensityStation\"", ""};
        const auto name = JsonMemberText(Element, "Name");
        if (!name)
            return;
        const bool station = Level == TObservedPlace::Station;
        FTarget.Add(Level, *name, ClassOf(Element, station ? "Int" : "MaxInt"),
                    station ? CoordinatesOf(Element) : QByteArray());
        if (station)
            return;
        if (const json* next = JsonMember(Element, children[Level]))
            Below(*next, childNames[Level], static_cast<TObservedPlace::TLevel>(Level + 1));
    }

    TObservedIntensity& FTarget;
};

TObservedIntensity TObservedIntensity::Parse(const json& Prefectures)
{
    TObservedIntensity value;
    TObservedIntensityReader(value).Prefectures(Prefectures);
    value.FNames.squeeze();
    value.FCoordinates.squeeze();
    value.FPlaces.shrink_to_fit();
    value.FCoordinateLengths.shrink_to_fit();
    value.FLongLengths.shrink_to_fit();
    return value;
}

void TObservedIntensity::AddLength(std::uint16_t& Short, qsizetype Length)
{
    // 0xFFFF itself and longer lengths store the marker and append the real length: 70000 gives
    // 0xFFFF plus a FLongLengths entry of 70000. A place's name length goes in before its
    // coordinate length, the order in which Walk reads them back.
    if (Length < LongLength) {
        Short = static_cast<std::uint16_t>(Length);
        return;
    }
    Short = LongLength;
    FLongLengths.push_back(static_cast<std::uint32_t>(Length));
}

void TObservedIntensity::Add(TObservedPlace::TLevel Level, const QString& Name, int Class,
                             const QByteArray& Coordinates)
{
    TPlace place;
    place.Flags = (Level - 1) & LevelBits;
    place.Class = static_cast<std::int8_t>(Class);
    AddLength(place.NameLength, Name.size());
    FNames += Name;
    // Only places with coordinates get an FCoordinateLengths entry. It holds the unpacked length,
    // while packed text takes (length + 1) / 2 bytes: "35.6,139.7" is 10 characters in 5 bytes.
    if (!Coordinates.isEmpty()) {
        place.Flags |= CoordinatesFlag;
        FCoordinateLengths.emplace_back();
        AddLength(FCoordinateLengths.back(), Coordinates.size());
        if (Packable(Coordinates)) {
            place.Flags |= PackedFlag;
            FCoordinates += Pack(Coordinates);
        } else {
            FCoordinates += Coordinates;
        }
    }
    FPlaces.push_back(place);
}

void TObservedIntensity::ForEach(const std::function<void(const TObservedPlace&)>& Visit) const
{
    Walk(FShownPlaces, Visit);
}

void TObservedIntensity::ForEachAll(const std::function<void(const TObservedPlace&)>& Visit) const
{
    Walk(FPlaces.size(), Visit);
}

// No offsets are stored. nameAt, coordinatesAt and the two length iterators advance place by
// place, so a walk starts at the first place whatever Count is. A Count past the end, such as
// FShownPlaces' default SIZE_MAX, reads every place.
void TObservedIntensity::Walk(std::size_t Count, const std::function<void(const TObservedPlace&)>& Visit) const
{
    qsizetype nameAt = 0;
    qsizetype coordinatesAt = 0;
    auto coordinateLength = FCoordinateLengths.begin();
    auto longLength = FLongLengths.begin();
    const auto length = [&](std::uint16_t Short) -> qsizetype { return Short == LongLength ? *longLength++ : Short; };
    for (std::size_t i = 0; i < std::min(Count, FPlaces.size()); ++i) {
        const TPlace& stored = FPlaces[i];
        TObservedPlace place;
        place.Level = static_cast<TObservedPlace::TLevel>((stored.Flags & LevelBits) + 1);
        place.Class = stored.Class;
        // Only prefectures carry the flag; places at lower levels report complete.
        place.Complete = place.Level != TObservedPlace::Prefecture || (stored.Flags & CompleteFlag);
        const qsizetype nameLength = length(stored.NameLength);
        // The name is a view into FNames, valid only while this object lives unchanged.
        place.Name = QStringView(FNames).mid(nameAt, nameLength);
        nameAt += nameLength;
        if (stored.Flags & CoordinatesFlag) {
            const qsizetype size = length(*coordinateLength++);
            const QByteArrayView rest = QByteArrayView(FCoordinates).sliced(coordinatesAt);
            if (stored.Flags & PackedFlag) {
                place.Coordinates = QString::fromLatin1(Unpack(rest, size));
                coordinatesAt += (size + 1) / 2;
            } else {
                place.Coordinates = QString::fromUtf8(rest.first(size));
                coordinatesAt += size;
            }
        }
        Visit(place);
    }
}
