/*
 * Checks AreaMarks, which turns the prefectures read by TObservedIntensity::Parse into one
 * TShindListRec per area, with the area's name as Caption. In the small cases the ImageIndex
 * follows the area's MaxInt, or is -1 when there is none. Cities and stations below an area add no
 * marks. A prefecture that cannot be read gives no marks, but earlier ones still do.
 */
#include "intensitymap/areamarks.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using nlohmann::json;

TObservedIntensity Parsed(const char* Prefectures)
{
    return TObservedIntensity::Parse(json::parse(Prefectures));
}

// Pairs of caption and icon index compare in one EXPECT_EQ and print readably when they differ.
std::vector<std::pair<std::string, int>> Captions(const std::vector<TShindListRec>& Marks)
{
    std::vector<std::pair<std::string, int>> captions;
    for (const TShindListRec& mark : Marks)
        captions.emplace_back(mark.Caption.toStdString(), mark.ImageIndex);
    return captions;
}

TEST(AreaMarks, OneMarkPerAreaOfTheRealReportInDocumentOrder)
{
    std::ifstream in(TAVREL_TEST_DATA "/20260728163148_20260728162718_VXSE5k_1.json");
    const json pref = json::parse(in).at("/Body/Intensity/Observation/Pref"_json_pointer);
    const std::vector<TShindListRec> marks = AreaMarks(TObservedIntensity::Parse(pref));
    // The stored report holds 60 areas. The second mark is the first prefecture's second area,
    // which shows that document order is kept.
    ASSERT_EQ(marks.size(), 60u);
    EXPECT_EQ(marks.front().Caption, QStringLiteral("熊本県熊本"));
    EXPECT_EQ(marks.front().ImageIndex, 9);
    EXPECT_EQ(marks[1].Caption, QString::fromStdString(pref[0]["Area"][1]["Name"].get<std::string>()));
}

struct MarkCase {
    const char* Name;
    const char* Json;
    std::vector<std::pair<std::string, int>> Marks;
};

TEST(AreaMarks, AreasOfPrefecturesReadToTheirEnd)
{
    const MarkCase cases[] = {
        {"an area without intensity has no picture", R"([{"Name":"P","Area":[{"Name":"A"}]}])", {{"A", -1}}},
        {"cities and stations give no marks",
         R"([{"Name":"P","Area":[{"Name":"A","MaxInt":"3","City":[{"Name":"C","MaxInt":"3","IntensityStation":[{"Name":"S","Int":"3"}]}]}]}])",
         {{"A", 3}}},
        {"a prefecture cut short gives none, the ones before do",
         R"([{"Name":"O","Area":[{"Name":"B","MaxInt":"1"}]},{"Name":"P","Area":[{"Name":"A","City":"x"}]}])",
         {{"B", 1}}},
        {"no prefecture list", R"({"Name":"P"})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Captions(AreaMarks(Parsed(c.Json))), c.Marks);
    }
}

}  // namespace
