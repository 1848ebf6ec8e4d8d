#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

// The class of an intensity text: "1" to "4" give 1 to 4, "5-" 5, "5+" 6, "6-" 7, "6+" 8,
// "7" 9; any other text, the empty one too, 0. Compared exactly, no trimming.
int IntensityClass(QStringView Text);

// The intensity text of a class ("5+" for 6); empty for any number that is no class.
QString IntensityClassText(int Class);

// One place of a report's observed intensities, as a walk hands it out.
struct TObservedPlace {
    enum TLevel : std::uint8_t { Prefecture = 1, Area, City, Station };
    TLevel Level = Prefecture;
    QStringView Name;
    // IntensityClass of the place's intensity ("MaxInt", for a station "Int"); -1 without one.
    int Class = -1;
    // A station's coordinates as "lat,lon" (either part may be missing); empty without them.
    QString Coordinates;
    // A prefecture whose places were all read; the places of the others follow no further.
    bool Complete = true;
};

// The intensities a report observed: its prefectures, areas, cities and stations in the
// order of the document, each below the last place of the level above. Elements without a
// "Name" are left out with everything in them. Kept compactly for the life of the report:
// the names in one text, a few bytes per place.
class TObservedIntensity {
public:
    // Reads a JSON array of prefectures. The places shown are those before the first list that
    // is not an array, and Failure says which list it was; the reading goes on past it (a list
    // written as its one place alone is read as that place) for those who take every place.
    static TObservedIntensity Parse(const nlohmann::json& Prefectures);

    bool Empty() const { return FPlaces.empty() && FFailure.isEmpty(); }
    // Why the reading stopped early; empty when the whole document was read.
    const QString& Failure() const { return FFailure; }
    // Hands out the places shown, in document order.
    void ForEach(const std::function<void(const TObservedPlace&)>& Visit) const;
    // Hands out every place read, those past a list that is not an array too.
    void ForEachAll(const std::function<void(const TObservedPlace&)>& Visit) const;

    friend bool operator==(const TObservedIntensity&, const TObservedIntensity&) = default;

private:
    struct TPlace {
        std::uint16_t NameLength = 0;  // LongLength: the length is the next of FLongLengths
        std::uint8_t Flags = 0;        // level less one (two bits), complete, coordinates, packed
        std::int8_t Class = -1;
        friend bool operator==(const TPlace&, const TPlace&) = default;
    };
    static constexpr std::uint16_t LongLength = 0xFFFF;

    friend class TObservedIntensityReader;
    void Add(TObservedPlace::TLevel Level, const QString& Name, int Class, const QByteArray& Coordinates);
    void AddLength(std::uint16_t& Short, qsizetype Length);
    void Walk(std::size_t Count, const std::function<void(const TObservedPlace&)>& Visit) const;

    QString FNames;
    QByteArray FCoordinates;  // station by station: UTF-8, or two symbols a byte when packed
    std::vector<TPlace> FPlaces;
    std::vector<std::uint16_t> FCoordinateLengths;
    std::vector<std::uint32_t> FLongLengths;
    QString FFailure;
    std::size_t FShownPlaces = SIZE_MAX;
};
