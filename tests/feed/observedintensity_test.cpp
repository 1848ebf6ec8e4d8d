/*
 * Checks that TObservedIntensity::Parse turns an array of nested places into a flat walk, in
 * document order, of four levels: top elements, their "Area" entries, those entries' "City"
 * entries and those entries' "IntensityStation" entries. Each test walks the result through
 * Places, which copies every place into a plain comparable Place. The walk is checked against a
 * real report, hand-written shapes, lists of the wrong shape and texts over 65535 characters.
 * ForEach stops after the place whose list was badly shaped, ForEachAll keeps reading, and
 * Failure() names the first bad list.
 */
#include "feed/observedintensity.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

namespace {

using nlohmann::json;

// A place as a walk hands it out, with its text copied.
struct Place {
    // Depth of the place: 1 for a top element, 2 for an Area, 3 for a City, 4 for an
    // IntensityStation.
    int Level;
    std::string Name;
    // -1 when no intensity is given, 0 for an empty or unreadable text; "5+" reads as 6 and the
    // number 4 stays 4.
    int Class;
    std::string Coordinates;
    // False on the place whose child list is neither an array nor skipped, as the failure cases
    // show.
    bool Complete;
    friend bool operator==(const Place&, const Place&) = default;
};

// The text is copied out because the walk hands out views of it, so the list can be compared after
// the walk ends.
std::vector<Place> Places(const TObservedIntensity& Intensity, bool All = false)
{
    std::vector<Place> places;
    (Intensity.*(All ? &TObservedIntensity::ForEachAll : &TObservedIntensity::ForEach))([&](const TObservedPlace& P) {
        places.push_back({P.Level, P.Name.toString().toStdString(), P.Class, P.Coordinates.toStdString(), P.Complete});
    });
    return places;
}

// GoogleTest prints a Place through this overload when an EXPECT_EQ on places fails.
void PrintTo(const Place& P, std::ostream* Out)
{
    *Out << P.Level << " " << P.Name << " " << P.Class << " " << P.Coordinates << " "
         << P.Complete;
}

TEST(ObservedIntensity, RealReportKeepsEveryPlaceInDocumentOrder)
{
    std::ifstream in(TAVREL_TEST_DATA "/20260728163148_20260728162718_VXSE5k_1.json");
    // Only the Pref array is handed to Parse, not the whole report.
    const json pref = json::parse(in).at("/Body/Intensity/Observation/Pref"_json_pointer);
    const TObservedIntensity intensity = TObservedIntensity::Parse(pref);
    EXPECT_TRUE(intensity.Failure().isEmpty());

    const std::vector<Place> places = Places(intensity);
    std::map<int, int> perLevel;
    for (const Place& p : places)
        ++perLevel[p.Level];
    // Counts per level catch a dropped or doubled place without listing all 1553.
    EXPECT_EQ(perLevel, (std::map<int, int>{{1, 19}, {2, 60}, {3, 416}, {4, 1058}}));
    ASSERT_GE(places.size(), 3u);
    EXPECT_EQ(places[0], (Place{1, "熊本県", 9, {}, true}));
    EXPECT_EQ(places[1], (Place{2, "熊本県熊本", 9, {}, true}));
    EXPECT_EQ(places[2], (Place{3, "宇城市", 9, {}, true}));
    const auto station = std::find_if(places.begin(), places.end(),
                                      [](const Place& p) { return p.Name == "宇城市豊野町＊"; });
    ASSERT_NE(station, places.end());
    // A station's name keeps its trailing mark, and its coordinates are joined as "lat,lon".
    EXPECT_EQ(*station, (Place{4, "宇城市豊野町＊", 9, "32.64,130.75", true}));
}

struct ShapeCase {
    const char* Name;
    const char* Json;
    std::vector<Place> Places;
};

TEST(ObservedIntensity, ShapesOfTheFeedGiveTheirPlaces)
{
    // Elements with no Name, or that are not objects, are skipped with everything under them. A
    // station's Int is used, not its MaxInt. A missing lat leaves a leading comma, a lat alone has
    // no comma, and a non-object latlon gives none. Numbers print as JSON writes them, so -1.5e+2
    // becomes "-150.0".
    const ShapeCase cases[] = {
        {"nameless elements left out with their contents",
         R"([{"Area":[{"Name":"lost"}]},{"Name":"P","Area":[{"MaxInt":"7","City":[{"Name":"lost too"}]},{"Name":"A"}]},7,null])",
         {{1, "P", -1, {}, true}, {2, "A", -1, {}, true}}},
        {"intensities: text, number, other text, empty",
         R"([{"Name":"P","Area":[{"Name":"A","MaxInt":"5+"},{"Name":"B","MaxInt":4},{"Name":"C","MaxInt":"震度５弱以上未入電"},{"Name":"D","MaxInt":""}]}])",
         {{1, "P", -1, {}, true}, {2, "A", 6, {}, true}, {2, "B", 4, {}, true}, {2, "C", 0, {}, true}, {2, "D", 0, {}, true}}},
        {"a station's Int, not MaxInt; coordinates as written",
         R"([{"Name":"P","Area":[{"Name":"A","City":[{"Name":"C","Condition":"x","IntensityStation":[)"
         R"({"Name":"S","Int":"1","MaxInt":"7","latlon":{"lat":35.5,"lon":139}},{"Name":"T","latlon":{"lon":130.7}},)"
         R"({"Name":"U","latlon":{}},{"Name":"V","latlon":"35,139"},{"Name":"W","latlon":{"lat":"北緯35.5","lon":-1.5e+2}}]}]}]}])",
         {{1, "P", -1, {}, true}, {2, "A", -1, {}, true}, {3, "C", -1, {}, true},
          {4, "S", 1, "35.5,139", true}, {4, "T", -1, ",130.7", true}, {4, "U", -1, {}, true}, {4, "V", -1, {}, true},
          {4, "W", -1, "北緯35.5,-150.0", true}}},
        {"a name that is a number", R"([{"Name":12}])", {{1, "12", -1, {}, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TObservedIntensity intensity = TObservedIntensity::Parse(json::parse(c.Json));
        EXPECT_EQ(Places(intensity), c.Places);
        // Every shape here is accepted, so no failure text is set.
        EXPECT_TRUE(intensity.Failure().isEmpty());
    }
}

struct FailureCase {
    const char* Name;
    const char* Json;
    std::vector<Place> Shown;
    std::vector<Place> All;
    const char* Failure;
};

// What is shown ends before the first list that is not an array; every place is read on.
TEST(ObservedIntensity, WrongShapeEndsWhatIsShownAndSaysWhy)
{
    // In the last case, Area, City and IntensityStation are written as lone objects. ForEach stops
    // after P, while ForEachAll still reads A, C and S as their places.
    const FailureCase cases[] = {
        {"an object", R"({"Name":"P"})", {}, {}, "the document is not an array"},
        {"Area neither a list nor a place", R"([{"Name":"P","Area":"A"},{"Name":"Q"}])", {{1, "P", -1, {}, false}},
         {{1, "P", -1, {}, false}, {1, "Q", -1, {}, true}}, "\"Area\" is not an array"},
        {"City not an array", R"([{"Name":"O"},{"Name":"P","Area":[{"Name":"A","City":"C"}]}])",
         {{1, "O", -1, {}, true}, {1, "P", -1, {}, false}, {2, "A", -1, {}, true}},
         {{1, "O", -1, {}, true}, {1, "P", -1, {}, false}, {2, "A", -1, {}, true}}, "\"City\" is not an array"},
        {"IntensityStation not an array",
         R"([{"Name":"P","Area":[{"Name":"A","City":[{"Name":"C","IntensityStation":1}]}]}])",
         {{1, "P", -1, {}, false}, {2, "A", -1, {}, true}, {3, "C", -1, {}, true}},
         {{1, "P", -1, {}, false}, {2, "A", -1, {}, true}, {3, "C", -1, {}, true}},
         "\"IntensityStation\" is not an array"},
        {"lists of one written as the place alone",
         R"([{"Name":"P","MaxInt":"3","Area":{"Name":"A","City":{"Name":"C","IntensityStation":{"Name":"S","Int":"2"}}}},)"
         R"({"Name":"Q","Area":[{"Name":"B","MaxInt":"1"}]}])",
         {{1, "P", 3, {}, false}},
         {{1, "P", 3, {}, false}, {2, "A", -1, {}, true}, {3, "C", -1, {}, true}, {4, "S", 2, {}, true},
          {1, "Q", -1, {}, true}, {2, "B", 1, {}, true}},
         "\"Area\" is not an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TObservedIntensity intensity = TObservedIntensity::Parse(json::parse(c.Json));
        EXPECT_EQ(Places(intensity), c.Shown);
        EXPECT_EQ(Places(intensity, true), c.All);
        EXPECT_EQ(intensity.Failure().toStdString(), c.Failure);
        // Empty() is false even for the object document, where no place was read, so a failure
        // text alone makes the result non-empty.
        EXPECT_FALSE(intensity.Empty());
    }
}

TEST(ObservedIntensity, TextsOfAnyLengthComeBackWhole)
{
    // 70000 characters is more than a 16-bit length can hold, so a length kept that short would
    // cut or wrap these texts.
    const std::string longName(70000, 'n');
    const std::string longLat(70000, '1');
    json stations = json::array({{{"Name", "S"}, {"latlon", {{"lat", longLat}, {"lon", 1}}}},
                                 {{"Name", longName}, {"latlon", {{"lat", 2}}}},
                                 {{"Name", "T"}, {"latlon", {{"lat", 3}}}}});
    const json document = json::array({{{"Name", longName},
                                        {"Area", json::array({{{"Name", "A"},
                                                               {"City", json::array({{{"Name", "C"},
                                                                                      {"IntensityStation", stations}}})}}})}},
                                       {{"Name", "Q"}}});
    const std::vector<Place> places = Places(TObservedIntensity::Parse(document));
        // A long name in the middle of the stations must not upset the places after it, T and Q.
        const std::vector<Place> expected = {
        {1, longName, -1, {}, true},
        {2, "A", -1, {}, true},
        {3, "C", -1, {}, true},
        {4, "S", -1, longLat + ",1", true},
        {4, longName, -1, "2", true},
        {4, "T", -1, "3", true},
        {1, "Q", -1, {}, true},
    };
    EXPECT_EQ(places, expected);
}

}  // namespace
