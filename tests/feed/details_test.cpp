/*
 * Tests the details reader. FillDetails parses one report document and fills the four comment
 * slots and the observed intensity of a TJmaRec, choosing paths by ReportType and keeping the
 * deepest node a path reaches when members are missing. The expected values come from the same
 * documents, read through nlohmann::json pointers. A refused body leaves the record empty; it is
 * logged once when it parses but is not an object or nests too deeply. FindNode and
 * IsPlainDetailName are checked on their own.
 */
#include "feed/details.h"
#include "feed/jsondocument.h"

#include "core/folder.h"
#include "core/log.h"
#include "testlog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>

namespace {

using nlohmann::json;

json ReadDocument(const char* Name)
{
    // TAVREL_TEST_DATA is a string literal naming the data folder, and it is joined with the slash
    // at compile time.
    QFile file(QStringLiteral(TAVREL_TEST_DATA "/") + QLatin1String(Name));
    // EXPECT is used here instead of ASSERT because gtest's ASSERT macros need a function that
    // returns void.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name;
    const QByteArray data = file.readAll();
    return json::parse(data.begin(), data.end());
}

QString Text(const json& Value)
{
    // get<std::string> throws if the node is not a JSON string, so a wrong pointer in a case fails
    // loudly.
    return QString::fromStdString(Value.get<std::string>());
}

class DetailsTest : public ScratchFolderTest {
protected:
    // Splits the log on CRLF and drops the empty pieces, so an empty log gives an empty list.
    static QStringList LogLines() { return Log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }
};

TEST_F(DetailsTest, FillsFromTheAgencysDocuments)
{
    struct Case {
        const char* file;
        TReportType type;
        std::array<const char*, 4> texts;  // JSON pointers; nullptr: the slot stays empty
        const char* intensity;  // nullptr: Intensity stays empty
    } cases[] = {
        {"20260728162848_20260728162718_VXSE51_0.json", rtIntensityOnly,
         {"/Body/Comments/ForecastComment/Text", nullptr, nullptr, "/Head/Headline/Text"},
         "/Body/Intensity/Observation/Pref"},
        {"20260728163148_20260728162718_VXSE5k_1.json", rtNormal,
         {"/Body/Comments/ForecastComment/Text", "/Body/Comments/VarComment/Text",
          nullptr, "/Head/Headline/Text"},
         "/Body/Intensity/Observation/Pref"},
        // No intensity tree: the deepest node found is "Body" itself.
        {"20260728203023_20260728162718_VXSE61_0.json", rtEpicenterChanged,
         {nullptr, nullptr, "/Body/Comments/FreeFormComment", "/Head/Headline/Text"},
         "/Body"},
        // Any other report reads "Body"/"EarthquakeInfo" (here "Body" itself) and no intensities.
        {"20260728163148_20260728162718_VXSE5k_1.json", rtOthers,
         {nullptr, nullptr, nullptr, "/Head/Headline/Text"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + std::string(" type ") + std::to_string(c.type));
        const json document = ReadDocument(c.file);
        // The raw bytes go to FillDetails while the parsed document supplies the expected texts,
        // so both come from the same file.
        QFile file(QStringLiteral(TAVREL_TEST_DATA "/") + QLatin1String(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TJmaRec rec;
        rec.ReportType = c.type;
        ASSERT_TRUE(FillDetails(rec, file.readAll()));
        for (int slot = 0; slot < 4; ++slot) {
            const char* path = c.texts[slot];
            // A null pointer means the slot must stay an empty QString.
            EXPECT_EQ(rec.Comments[slot], path ? Text(document.at(json::json_pointer(path))) : QString()) << "slot " << slot;
        }
        if (c.intensity) {
            EXPECT_EQ(rec.Intensity, TObservedIntensity::Parse(document.at(json::json_pointer(c.intensity))));
        } else {
            EXPECT_TRUE(rec.Intensity.Empty());
        }
    }
    // None of the real documents may leave a log line.
    EXPECT_EQ(LogLines(), QStringList());
}

// Small documents, one for each way a path can end early.
TEST_F(DetailsTest, TakesTheDeepestNodeFound)
{
    // In "Body text but no Comments", the paths to ForecastComment and VarComment both stop at
    // Body and read its Text, so slots 0 and 1 both hold "t". Numbers and null come back as their
    // JSON text.
    struct Case {
        const char* name;
        TReportType type;
        const char* document;
        std::array<const char*, 4> texts;
        const char* intensity;  // JSON of the expected tree, "" for empty
    } cases[] = {
        {"Body text but no Comments", rtNormal, R"({"Body":{"Text":"t"}})", {"t", "t", "", ""}, R"({"Text":"t"})"},
        {"Intensity without Observation", rtNormal, R"({"Body":{"Intensity":{"MaxInt":"3"}}})", {"", "", "", ""},
         R"({"MaxInt":"3"})"},
        {"Observation without Pref", rtNormal, R"({"Body":{"Intensity":{"Observation":{"MaxInt":"4"}}}})",
         {"", "", "", ""}, R"({"MaxInt":"4"})"},
        {"no Head", rtIntensityOnly,
         R"({"Body":{"Comments":{"FreeFormComment":"f","ForecastComment":{"Text":"a"},"VarComment":{"Text":"b"}}}})",
         {"a", "b", "f", ""}, R"({"Comments":{"FreeFormComment":"f","ForecastComment":{"Text":"a"},"VarComment":{"Text":"b"}}})"},
        {"Head without Headline", rtNormal, R"({"Head":{"Text":"h"}})", {"", "", "", "h"}, ""},
        {"no Body", rtNormal, R"({"Head":{"Headline":{"Text":"h"}}})", {"", "", "", "h"}, ""},
        {"others from EarthquakeInfo", rtOthers,
         R"({"Body":{"EarthquakeInfo":{"InfoKind":"k","Text":"t","Appendix":"a"},"Intensity":{"Observation":{"Pref":[]}}}})",
         {"k", "t", "a", ""}, ""},
        {"others without EarthquakeInfo", rtOthers, R"({"Body":{"InfoKind":"k","Text":"t"}})", {"k", "t", "", ""}, ""},
        {"numbers and null as text", rtNormal, R"({"Body":{"Comments":{"FreeFormComment":12.5}},"Head":{"Headline":{"Text":null}}})",
         {"", "", "12.5", "null"}, R"({"Comments":{"FreeFormComment":12.5}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJmaRec rec;
        rec.ReportType = c.type;
        ASSERT_TRUE(FillDetails(rec, QByteArray(c.document)));
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(rec.Comments[slot], QString::fromUtf8(c.texts[slot])) << "slot " << slot;
        // An empty intensity string means the intensity must stay empty.
        if (*c.intensity) {
            EXPECT_EQ(rec.Intensity, TObservedIntensity::Parse(json::parse(c.intensity)));
        } else {
            EXPECT_TRUE(rec.Intensity.Empty());
        }
    }
}

TEST_F(DetailsTest, SlotsNotFoundKeepTheirValues)
{
    // Every slot and the intensity start out filled, so that any overwrite shows.
    TJmaRec rec;
    rec.Comments = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    rec.Intensity = TObservedIntensity::Parse(json::parse(R"([{"Name":"P"}])"));
    const TObservedIntensity before = rec.Intensity;
    // The document holds only Control, so no path finds even its first name.
    ASSERT_TRUE(FillDetails(rec, QByteArray(R"({"Control":{}})")));
    EXPECT_EQ(rec.Comments[0], QStringLiteral("0"));
    EXPECT_EQ(rec.Comments[3], QStringLiteral("3"));
    EXPECT_EQ(rec.Intensity, before);
}

TEST_F(DetailsTest, BodiesThatAreNotAnObject)
{
    // Arrays and strings parse as JSON and are logged once. Text that is not exactly one JSON
    // value is refused without a log line. A leading byte-order mark is skipped.
    struct Case {
        const char* name;
        QByteArray body;
        bool filled;
        int logLines;
    } cases[] = {
        {"array", "[{\"Head\":{\"Headline\":{\"Text\":\"h\"}}}]", false, 1},
        {"string", "\"text\"", false, 1},
        {"not JSON", "<html>", false, 0},
        {"empty (an error status)", "", false, 0},
        {"two values", "{} {}", false, 0},
        {"byte-order mark", "\xEF\xBB\xBF{\"Head\":{\"Headline\":{\"Text\":\"h\"}}}", true, 0},
        {"nested 70 000 deep in the intensity tree",
         "{\"Head\":{\"Headline\":{\"Text\":\"h\"}},\"Body\":{\"Intensity\":{\"Observation\":{\"Pref\":" +
             QByteArray(70000, '[') + QByteArray(70000, ']') + "}}}}",
         false, 1},
        {"nested one level deeper than the limit", QByteArray(MaxJsonDepth + 1, '[') + QByteArray(MaxJsonDepth + 1, ']'),
         false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the log file before each case makes the line count belong to that case alone.
        QFile::remove(LogFilePath());
        TJmaRec rec;
        EXPECT_EQ(FillDetails(rec, c.body), c.filled);
        EXPECT_EQ(rec.Comments[3], c.filled ? QStringLiteral("h") : QString());
        EXPECT_TRUE(rec.Intensity.Empty());
        const QStringList log = LogLines();
        ASSERT_EQ(log.size(), c.logLines);
        if (c.logLines > 0) {
            // The first 20 characters of a line come before the source tag and are skipped.
            EXPECT_TRUE(log[0].mid(20).startsWith(QLatin1String("TJMAAccess.GetDetails-"))) << log[0].toStdString();
        }
    }
}

TEST(FindNodeTest, WalksUpToFourNames)
{
    // In "later name missing" the walk fails at "x" under a/b and returns a/b. An empty or missing
    // first name gives nullptr.
    const json doc = json::parse(R"({"a":{"b":{"c":{"d":1}}},"s":"x"})");
    struct Case {
        const char* name;
        std::array<const char*, 4> path;
        const json* expected;
    } cases[] = {
        {"full path", {"a", "b", "c", "d"}, &doc["a"]["b"]["c"]["d"]},
        {"two names", {"a", "b", "", ""}, &doc["a"]["b"]},
        {"empty name ends early", {"a", "", "c", "d"}, &doc["a"]},
        {"later name missing", {"a", "b", "x", "d"}, &doc["a"]["b"]},
        {"first name missing", {"x", "b", "", ""}, nullptr},
        {"first name empty", {"", "a", "", ""}, nullptr},
        {"member of a string", {"s", "t", "", ""}, &doc["s"]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This compares addresses, so FindNode must return a pointer into doc itself.
        EXPECT_EQ(FindNode(doc, c.path[0], c.path[1], c.path[2], c.path[3]), c.expected);
    }
    // A root that is not an object has no member "a".
    EXPECT_EQ(FindNode(json::array(), "a"), nullptr);
}

TEST(IsPlainDetailNameTest, AcceptsOnlyPlainJsonFileNames)
{
    struct Case {
        const char* name;
        bool plain;
    } cases[] = {
        {"20260728162848_20260728162718_VXSE51_0.json", true},
        {"a-b.c_d.json", true},
        {"", false},
        {"list.json/../x.json", false},
        {"../list.json", false},
        {"sub/x.json", false},
        {"x.json?y=1", false},
        {"x.json#f", false},
        {"x.jsonx", false},
        {"x.JSON", false},
        {"x y.json", false},
        {"%2e%2e.json", false},
        {"x.json\n", false},
        {"https://evil.example/x.json", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainDetailName(QString::fromUtf8(c.name)), c.plain) << c.name;
    // A full-width letter is refused.
    EXPECT_FALSE(IsPlainDetailName(QStringLiteral("ｘ.json")));

    const QString suffix = QStringLiteral(".json");
    // 250 letters plus ".json" make 255 characters and pass; 256 characters are refused.
    EXPECT_TRUE(IsPlainDetailName(QString(255 - suffix.size(), u'a') + suffix));
    EXPECT_FALSE(IsPlainDetailName(QString(256 - suffix.size(), u'a') + suffix));
    EXPECT_FALSE(IsPlainDetailName(QString(200000, u'a') + suffix));
}

}  // namespace
