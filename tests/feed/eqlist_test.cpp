/*
 * Tests ReadEqList, which reads the list body, a JSON array of entries with the newest first, into
 * TJmaRec records. It walks from the top and stops at the first entry whose json name is already
 * taken, at an entry that lacks json or is not an object, or after 999 entries. Each member is
 * read into its field, with fallbacks for missing or malformed values. The result is Read, NotJson
 * or Refused. The whole body is checked even when the walk stops early, and every failing case
 * here leaves no records. Only Refused bodies are logged: valid JSON that is not a list, or that
 * nests past MaxJsonDepth.
 */
#include "core/folder.h"
#include "core/log.h"
#include "feed/eqlist.h"
#include "feed/jsondocument.h"
#include "testlog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>

namespace {

using nlohmann::json;

QByteArray ReadData(const char* name)
{
    QFile file(QStringLiteral(TAVREL_TEST_DATA "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QByteArray Body(const json& value)
{
    // dump writes compact JSON text, and that is what the reader receives here.
    return QByteArray::fromStdString(value.dump());
}

json Entry(int n)
{
    return json{{"json", "report_" + std::to_string(n) + ".json"}, {"ttl", "震源・震度情報"}};
}

// A list of n entries, newest (highest number) first.
json List(int newest, int count)
{
    // Entry numbers count down from newest, so List(12, 5) holds report_12 down to report_8.
    json list = json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Entry(newest - i));
    return list;
}

// Text nested Depth arrays deep around Inner.
QByteArray Nested(int Depth, const QByteArray& Inner = {})
{
    // Nested(3) gives "[[[]]]"; with Inner, the three levels wrap it.
    return QByteArray(Depth, '[') + Inner + QByteArray(Depth, ']');
}

QStringList JsonNames(const TJmaRecList& records)
{
    QStringList names;
    for (const auto& rec : records)
        names << rec->Json;
    return names;
}

class EqListTest : public ScratchFolderTest {};

// Keeps the first 19 characters of a timestamp and puts a blank at index 10, between the date and
// the time, to match the record's yyyy-MM-dd HH:mm:ss text. A missing key gives an empty string,
// which is also what a null QDateTime formats to.
std::string DocDate(const json& entry, const char* key)
{
    if (!entry.contains(key))
        return {};
    std::string text = entry[key].get<std::string>().substr(0, 19);
    text[10] = ' ';
    return text;
}

TEST_F(EqListTest, RealListGivesOneMatchingRecordPerEntry)
{
    const QByteArray body = ReadData("list.json");
    const json doc = json::parse(body.toStdString());
    TJmaRecList records;
    ReadEqList(body, {}, records);
    // One record per entry shows that nothing is taken and that the real list is under 999
    // entries.
    ASSERT_EQ(records.size(), doc.size());
    ASSERT_EQ(records.size(), 629u);
    for (std::size_t i = 0; i < doc.size(); ++i) {
        SCOPED_TRACE(i);
        const json& e = doc[i];
        const TJmaRec& r = *records[i];
        EXPECT_EQ(r.Json.toStdString(), e["json"].get<std::string>());
        EXPECT_EQ(r.ID.toStdString(), e["eid"].get<std::string>());
        EXPECT_EQ(r.Title.toStdString(), e["ttl"].get<std::string>());
        EXPECT_EQ(r.EpicenterName.toStdString(), e.value("anm", ""));
        EXPECT_EQ(r.MaxIntesity.toStdString(), e.value("maxi", ""));
        EXPECT_EQ(r.OccurTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(), DocDate(e, "at"));
        EXPECT_EQ(r.ReportTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(), DocDate(e, "rdt"));
        const std::string mag = e.value("mag", "");
        // An empty magnitude or "Ｍ不明" reads as 0; any other text is parsed as a float.
        EXPECT_FLOAT_EQ(r.Magnitude, mag.empty() || mag == "Ｍ不明" ? 0.0f : std::stof(mag));
        const std::string anm = e.value("anm", "");
        // The code is kept only when the entry names an epicenter.
        EXPECT_EQ(r.EpicenterCode, anm.empty() ? 0 : std::stoi(e["acd"].get<std::string>()));
        EXPECT_FALSE(r.IsTraining);
        EXPECT_TRUE(r.Intensity.Empty());
        EXPECT_TRUE(r.Comments[0].isEmpty());
    }
    // The newest entry's coordinates and depth come from its cod member.
    const TJmaRec& newest = *records[0];
    EXPECT_EQ(newest.ReportType, rtNormal);
    EXPECT_EQ(newest.EpicenterCode, 495);
    EXPECT_NEAR(newest.Epicenter.Y, 37.1, 1e-5);
    EXPECT_NEAR(newest.Epicenter.X, 136.7, 1e-5);
    EXPECT_EQ(newest.Depth, QStringLiteral("10km"));
}

TEST_F(EqListTest, TitlesGiveReportTypes)
{
    const struct {
        json ttl;
        TReportType type;
    } cases[] = {
        {"震源・震度情報", rtNormal},
        {"震源に関する情報", rtEpicenterOnly},
        {"震度速報", rtIntensityOnly},
        {"遠地地震に関する情報", rtTeleseism},
        {"顕著な地震の震源要素更新のお知らせ", rtEpicenterChanged},
        {"南海トラフ地震関連解説情報", rtOthers},
        {"", rtOthers},
        {nullptr, rtOthers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ttl.dump());
        TJmaRecList records;
        // Each case is a one-entry list whose ttl varies; null and unknown titles fall to
        // rtOthers.
        ReadEqList(Body(json::array({{{"json", "a.json"}, {"ttl", c.ttl}}})), {}, records);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]->ReportType, c.type);
    }
    TJmaRecList records;
    // An entry with only a json member takes the defaults: rtOthers, an empty depth and a zero
    // Epicenter.X.
    ReadEqList(Body(json::array({{{"json", "a.json"}}})), {}, records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->ReportType, rtOthers);
    EXPECT_TRUE(records[0]->Depth.isEmpty());
    EXPECT_EQ(records[0]->Epicenter.X, 0);
}

TEST_F(EqListTest, MembersFallBackWhenMalformed)
{
    // Every mapped member here is malformed: acd is not a number, mag is the unknown-magnitude
    // text, cod is empty, at is cut short and maxi is empty.
    const json entry = {{"json", "a.json"}, {"ift", "発表_K"}, {"acd", "x1"}, {"anm", "能登"},
                        {"mag", "Ｍ不明"}, {"cod", ""}, {"at", "2024-01-0"}, {"maxi", ""}, {"ser", 3}};
    TJmaRecList records;
    ReadEqList(Body(json::array({entry})), {}, records);
    ASSERT_EQ(records.size(), 1u);
    const TJmaRec& r = *records[0];
    EXPECT_TRUE(r.IsTraining);
    EXPECT_EQ(r.EpicenterCode, 0);
    EXPECT_EQ(r.Magnitude, 0);
    // An empty cod gives "-" as the depth.
    EXPECT_EQ(r.Depth, QStringLiteral("-"));
    EXPECT_TRUE(r.OccurTime.isNull());
    EXPECT_TRUE(r.MaxIntesity.isEmpty());

    const struct {
        json ift;
        bool training;
    } ifts[] = {{"発表", false}, {"発表_k", false}, {"訓練", false}, {1, false}, {"発表_K", true}};
    for (const auto& c : ifts) {
        SCOPED_TRACE(c.ift.dump());
        TJmaRecList one;
        ReadEqList(Body(json::array({{{"json", "a.json"}, {"ift", c.ift}}})), {}, one);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0]->IsTraining, c.training);
    }
}

TEST_F(EqListTest, EmptyEpicenterNameClearsTheCode)
{
    // A missing anm and an empty anm both clear the code, even though acd holds a valid number.
    for (const json& entry : {json{{"json", "a"}, {"acd", "495"}}, json{{"json", "a"}, {"acd", "495"}, {"anm", ""}}}) {
        TJmaRecList records;
        ReadEqList(Body(json::array({entry})), {}, records);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]->EpicenterCode, 0);
    }
}

TEST_F(EqListTest, FirstPollTakesAtMost999)
{
    TJmaRecList records;
    // Entries run from report_1500 down to report_1, so the first 999 are report_1500 to
    // report_502.
    ReadEqList(Body(List(1500, 1500)), {}, records);
    ASSERT_EQ(records.size(), 999u);
    EXPECT_EQ(records.front()->Json, QStringLiteral("report_1500.json"));
    EXPECT_EQ(records.back()->Json, QStringLiteral("report_502.json"));
}

TEST_F(EqListTest, WalkStopsAtTheFirstEntryTakenBefore)
{
    // In "last taken vanished", report_10 is gone from the list, so the walk passes report_12 and
    // report_11 and stops at report_9, which is also taken.
    const struct {
        const char* name;
        json list;
        QSet<QString> taken;
        QStringList expected;
    } cases[] = {
        {"nothing new", List(10, 5), {QStringLiteral("report_10.json")}, {}},
        {"two new", List(12, 5), {QStringLiteral("report_10.json")},
         {QStringLiteral("report_12.json"), QStringLiteral("report_11.json")}},
        // the newest taken entry left the list: stop at an older taken one, not at the end
        {"last taken vanished", json::array({Entry(12), Entry(11), Entry(9), Entry(8)}),
         {QStringLiteral("report_10.json"), QStringLiteral("report_9.json"), QStringLiteral("report_8.json")},
         {QStringLiteral("report_12.json"), QStringLiteral("report_11.json")}},
        {"entry without json stops the walk", json::array({Entry(3), Entry(2), json{{"ttl", "x"}}, Entry(1)}), {},
         {QStringLiteral("report_3.json"), QStringLiteral("report_2.json")}},
        {"entry that is not an object stops the walk", json::array({Entry(3), 5, Entry(1)}), {},
         {QStringLiteral("report_3.json")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJmaRecList records;
        ReadEqList(Body(c.list), c.taken, records);
        EXPECT_EQ(JsonNames(records), c.expected);
    }
    // Stopping at a malformed entry writes nothing to the log.
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(EqListTest, RepeatedPollsOnTheRealListGiveOnlyNewerEntries)
{
    const json doc = json::parse(ReadData("list.json").toStdString());
    // the feed as it stood 20 reports earlier
    const json older(doc.begin() + 20, doc.end());
    TJmaRecList first;
    ReadEqList(Body(older), {}, first);
    ASSERT_EQ(first.size(), 609u);
    QSet<QString> taken;
    for (const auto& rec : first)
        taken.insert(rec->Json);

    TJmaRecList second;
    // With every older name taken, the second poll yields exactly the 20 entries above them, in
    // feed order.
    ReadEqList(Body(doc), taken, second);
    ASSERT_EQ(second.size(), 20u);
    for (std::size_t i = 0; i < second.size(); ++i)
        EXPECT_EQ(second[i]->Json.toStdString(), doc[i]["json"].get<std::string>());
}

// The walk stops early, but a body that is anything but one JSON array still gives nothing,
// wherever it breaks.
TEST_F(EqListTest, BodiesThatAreNotAListGiveNoRecords)
{
    // MaxJsonDepth arrays, so "[" + deep + "]" nests one level past the limit.
    const QByteArray deep = QByteArray(MaxJsonDepth, '[') + QByteArray(MaxJsonDepth, ']');
    const struct {
        const char* name;
        QByteArray body;
        bool logged;
        TEqListRead result;
    } cases[] = {
        {"object", QByteArrayLiteral("{\"json\": \"a.json\"}"), true, TEqListRead::Refused},
        {"object after a byte-order mark", QByteArrayLiteral("\xEF\xBB\xBF{}"), true, TEqListRead::Refused},
        {"number", QByteArrayLiteral("42"), true, TEqListRead::Refused},
        {"string", QByteArrayLiteral("\"[]\""), true, TEqListRead::Refused},
        {"nested too deeply", "[" + deep + "]", true, TEqListRead::Refused},
        {"nested too deeply after the entry taken", R"([{"json": "new.json"}, {"json": "taken.json"}, )" + deep + "]",
         true, TEqListRead::Refused},
        {"not JSON", QByteArrayLiteral("<html>503</html>"), false, TEqListRead::NotJson},
        {"broken object", QByteArrayLiteral("{\"json\" 1}"), false, TEqListRead::NotJson},
        {"two values", QByteArrayLiteral("[] []"), false, TEqListRead::NotJson},
        {"empty body", QByteArray(), false, TEqListRead::NotJson},
        {"truncated", QByteArrayLiteral("[{\"json\": \"a.j"), false, TEqListRead::NotJson},
        {"truncated after the entry taken", R"([{"json": "new.json"}, {"json": "taken.json"}, {"json": )", false,
         TEqListRead::NotJson},
        {"a second value after the entry taken", R"([{"json": "new.json"}, {"json": "taken.json"}] [])", false,
         TEqListRead::NotJson},
        {"broken new entry", R"([{"json": "new.json", "mag": 5.}, {"json": "taken.json"}])", false,
         TEqListRead::NotJson},
        {"invalid UTF-8 after the entry taken", "[{\"json\": \"new.json\"}, {\"json\": \"taken.json\"}, \"\xFF\"]",
         false, TEqListRead::NotJson},
        {"empty array", QByteArrayLiteral("[]"), false, TEqListRead::Read},
        {"nested 100 000 deep", Nested(100000), true, TEqListRead::Refused},
        {"an entry nested deeper than the limit",
         "[{\"json\": \"a.json\"}, {\"json\": \"b.json\", \"anm\": " + Nested(MaxJsonDepth) + "}]", true,
         TEqListRead::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(LogFilePath());
        TJmaRecList records;
        // taken.json marks where the walk would stop, so the cases after it show that bytes past
        // that point are still checked.
        EXPECT_EQ(ReadEqList(c.body, {QStringLiteral("taken.json")}, records), c.result);
        // No case yields records, not even the entries before the point of failure.
        EXPECT_TRUE(records.empty());
        const QString log = Log();
        // A Refused case gives one log line and the other results give none: the tag occurs once
        // and the line ends once.
        EXPECT_EQ(log.count(QStringLiteral(":TJMAAccess.GetEqList-")), c.logged ? 1 : 0) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("\r\n")), c.logged ? 1 : 0);
    }
}

TEST_F(EqListTest, ListNestedToTheDepthLimitIsRead)
{
    // Depth here: the list, the entry object and MaxJsonDepth − 2 arrays make exactly
    // MaxJsonDepth.
    const QByteArray body = "[{\"json\": \"a.json\", \"anm\": " + Nested(MaxJsonDepth - 2) + "}]";
    TJmaRecList records;
    ReadEqList(body, {}, records);
    EXPECT_EQ(JsonNames(records), QStringList{QStringLiteral("a.json")});
    EXPECT_EQ(Log(), QString());
}

TEST_F(EqListTest, ByteOrderMarkIsSkipped)
{
    TJmaRecList records;
    // The byte-order mark at the front is skipped before the array.
    EXPECT_EQ(ReadEqList(QByteArrayLiteral("\xEF\xBB\xBF") + Body(List(2, 2)), {}, records), TEqListRead::Read);
    EXPECT_EQ(records.size(), 2u);
}

// Dropping a prefix leaves free space before the data: a body that ends at the end of its
// buffer is read from a padded copy all the same (an address sanitizer sees any read beyond).
TEST_F(EqListTest, BodyWithFreeSpaceOnlyBeforeItIsRead)
{
    const QByteArray list = Body(List(2, 2));
    // Building the list behind 256 blanks and then removing them can leave free room only before
    // the data, none after it.
    QByteArray body(256 + list.size(), ' ');
    body.replace(256, list.size(), list);
    body.remove(0, 256);
    // The content is the plain list; only its place in the buffer differs.
    ASSERT_EQ(body, list);
    TJmaRecList records;
    EXPECT_EQ(ReadEqList(body, {}, records), TEqListRead::Read);
    EXPECT_EQ(JsonNames(records), (QStringList{QStringLiteral("report_2.json"), QStringLiteral("report_1.json")}));
}

// Only real nesting counts towards the depth limit: brackets within strings, behind escaped
// quotes and backslashes, wherever they fall among the 64-byte blocks the check reads, do not.
TEST_F(EqListTest, BracketsInsideStringsDoNotCountAsNesting)
{
    // 130 shifts move the string across every offset of two 64-byte blocks, plus two more.
    for (int shift = 0; shift < 130; ++shift) {
        SCOPED_TRACE(shift);
        // The text holds an escaped quote, MaxJsonDepth + 1 opening brackets and an escaped
        // backslash; Body escapes them again when it writes the JSON string.
        const std::string text = std::string(static_cast<std::size_t>(shift), 'x') + "\\\"" +
                                 std::string(MaxJsonDepth + 1, '[') + "\\\\";
        TJmaRecList records;
        EXPECT_EQ(ReadEqList(Body(json::array({{{"json", "a.json"}, {"anm", text}}})), {}, records), TEqListRead::Read);
        ASSERT_EQ(records.size(), 1u);
        // The text comes back with the escapes undone, equal to the original.
        EXPECT_EQ(records[0]->EpicenterName.toStdString(), text);
    }
    TJmaRecList records;
    // MaxJsonDepth − 1 arrays around one object reach exactly MaxJsonDepth, so the body is read.
    const QByteArray deepest = QByteArray(MaxJsonDepth - 1, '[') + "{\"json\": \"a.json\"}" + QByteArray(MaxJsonDepth - 1, ']');
    EXPECT_EQ(ReadEqList(deepest, {}, records), TEqListRead::Read);
    EXPECT_TRUE(Log().isEmpty());
}

// The limit holds exactly wherever the brackets, strings and escapes fall among the blocks:
// each value follows a string of every length up to two blocks.
TEST_F(EqListTest, DepthLimitHoldsAtEveryPositionOfTheBlocks)
{
    const QByteArray atLimit = Nested(MaxJsonDepth - 1);  // within the list: MaxJsonDepth deep
    const struct {
        const char* name;
        QByteArray value;
        TEqListRead result;
    } cases[] = {
        {"at the limit", atLimit, TEqListRead::Read},
        {"one beyond", Nested(MaxJsonDepth), TEqListRead::Refused},
        {"at the limit twice, closing and opening within a block", atLimit + "," + atLimit, TEqListRead::Read},
        {"at the limit, then one beyond", atLimit + "," + Nested(MaxJsonDepth), TEqListRead::Refused},
        {"one beyond after an escaped backslash", "\"\\\\\"," + Nested(MaxJsonDepth), TEqListRead::Refused},
        {"brackets after an escaped quote", "\"\\\"" + QByteArray(MaxJsonDepth + 1, '[') + "\"", TEqListRead::Read},
    };
    for (const auto& c : cases) {
        for (int shift = 0; shift < 130; ++shift) {
            SCOPED_TRACE(std::string(c.name) + ", shifted by " + std::to_string(shift));
            TJmaRecList records;
            // The leading string of length shift moves the value to each offset within the blocks.
            const QByteArray body = "[\"" + QByteArray(shift, 'x') + "\"," + c.value + "]";
            EXPECT_EQ(ReadEqList(body, {}, records), c.result);
        }
    }
}

// Members that are not strings read as the DOM reader writes them out, escapes are undone,
// and a member named twice counts with its last value.
TEST_F(EqListTest, MemberTextsReadAsTheDomWritesThem)
{
    // Members that are not strings: 1.5e1 is written out as 15.0, and 12, null and true as their
    // text. maxi, an object, leaves its field empty. mag appears twice and 5.5 wins. acd "-7" is
    // kept because anm is set. cod ends in an escaped slash.
    const QByteArray body = R"([{"json": 1.5e1, "eid": 12, "ttl": null, "anm": true, "maxi": {"x": [1]},
        "mag": "4", "mag": "5.5", "acd": "-7", "cod": "+35.6+139.7-10000\/"}])";
    TJmaRecList records;
    ASSERT_EQ(ReadEqList(body, {}, records), TEqListRead::Read);
    ASSERT_EQ(records.size(), 1u);
    const TJmaRec& r = *records[0];
    EXPECT_EQ(r.Json, QStringLiteral("15.0"));
    EXPECT_EQ(r.ID, QStringLiteral("12"));
    EXPECT_EQ(r.Title, QStringLiteral("null"));
    EXPECT_EQ(r.EpicenterName, QStringLiteral("true"));
    EXPECT_TRUE(r.MaxIntesity.isEmpty());
    EXPECT_FLOAT_EQ(r.Magnitude, 5.5f);
    EXPECT_EQ(r.EpicenterCode, -7);
    // The depth comes from the -10000 in cod.
    EXPECT_EQ(r.Depth, QStringLiteral("10km"));
}

}  // namespace
