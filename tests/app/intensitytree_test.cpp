/*
 * Tests BuildIntensityTree, which lays a report's observed intensities out on four levels:
 * prefecture, area, city and station. It gives items an image index and an icon from their
 * intensity and stores station coordinates under TagTextRole. An element without a name is skipped
 * together with everything inside it. A wrong shape stops the build with one
 * TMainForm.JsonToTreeview log line and keeps the items already added. AppendMemoBlocks, checked
 * at the end, lays out a record's comments.
 */
#include "app/intensitytree.h"

#include "core/folder.h"
#include "core/log.h"
#include "intensitymap/imagelist.h"
#include "testlog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

// The intensities as the feed thread reads them from a detail document.
TObservedIntensity IntensityOf(const char* FileName)
{
    // Reads the detail document and passes Body.Intensity.Observation.Pref to Parse.
    std::ifstream in(std::string(TAVREL_TEST_DATA) + "/" + FileName);
    const auto document = nlohmann::json::parse(in);
    return TObservedIntensity::Parse(document["Body"]["Intensity"]["Observation"]["Pref"]);
}

// The intensities of a prefecture list written out.
TObservedIntensity Parsed(const std::string& Prefectures)
{
    return TObservedIntensity::Parse(nlohmann::json::parse(Prefectures));
}

// One icon per picture, in ImageList1's order.
std::vector<QIcon> Icons()
{
    std::vector<QIcon> icons;
    for (const QImage& picture : ImageList1())
        icons.emplace_back(QPixmap::fromImage(picture));
    return icons;
}

// Item sits at depth Level. The count covers it and its whole subtree whenever the depth equals
// Wanted.
int CountAtLevel(const QTreeWidgetItem& Item, int Level, int Wanted)
{
    int count = Level == Wanted ? 1 : 0;
    for (int i = 0; i < Item.childCount(); ++i)
        count += CountAtLevel(*Item.child(i), Level + 1, Wanted);
    return count;
}

// Top-level items have depth 1, so CountAtLevel(tree, 2) counts their direct children.
int CountAtLevel(const QTreeWidget& Tree, int Wanted)
{
    int count = 0;
    for (int i = 0; i < Tree.topLevelItemCount(); ++i)
        count += CountAtLevel(*Tree.topLevelItem(i), 1, Wanted);
    return count;
}

// Searches the whole tree for an exact text match. Returns the first hit in search order, or null
// when there is none.
QTreeWidgetItem* Find(const QTreeWidget& Tree, const QString& Text)
{
    const auto found = Tree.findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

class IntensityTree : public ScratchFolderTest {
protected:
    QTreeWidget tree;
};

TEST_F(IntensityTree, RealReportGivesEveryLevelWithIconsAndCoordinates)
{
    BuildIntensityTree(tree, IntensityOf("20260728163148_20260728162718_VXSE5k_1.json"), Icons());

    // The real report gives 19 prefectures, 60 areas, 416 cities and 1058 stations.
    EXPECT_EQ(tree.topLevelItemCount(), 19);
    EXPECT_EQ(CountAtLevel(tree, 2), 60);
    EXPECT_EQ(CountAtLevel(tree, 3), 416);
    EXPECT_EQ(CountAtLevel(tree, 4), 1058);
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem& pref = *tree.topLevelItem(i);
        EXPECT_TRUE(pref.isExpanded()) << i;
        EXPECT_TRUE(pref.font(0).bold());
        EXPECT_EQ(pref.font(0).pixelSize(), 12);
        // Prefecture rows carry no image index (-1); they are expanded and set in bold at 12 px,
        // while their areas stay collapsed.
        EXPECT_EQ(TreeItemImageIndex(pref), -1);
        for (int j = 0; j < pref.childCount(); ++j)
            EXPECT_FALSE(pref.child(j)->isExpanded());
    }

    const QTreeWidgetItem* first = tree.topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("熊本県"));
    const QTreeWidgetItem* area = first->child(0);
    EXPECT_EQ(area->text(0), QStringLiteral("熊本県熊本"));
    EXPECT_EQ(TreeItemImageIndex(*area), 9);
    EXPECT_FALSE(area->icon(0).isNull());
    EXPECT_FALSE(area->font(0).bold());
    EXPECT_EQ(area->font(0).pixelSize(), 11);
    EXPECT_EQ(area->child(0)->text(0), QStringLiteral("宇城市"));

    const QTreeWidgetItem* station = Find(tree, QStringLiteral("宇城市豊野町＊"));
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(TreeItemImageIndex(*station), 9);
    // The tag text is the latitude and the longitude, joined by a comma.
    EXPECT_EQ(station->data(0, TagTextRole).toString(), QStringLiteral("32.64,130.75"));
    const QTreeWidgetItem* notArrived = Find(tree, QStringLiteral("宇城市小川町＊"));
    ASSERT_NE(notArrived, nullptr);
    // notArrived gets image index 0, while its neighbour in the same city gets 9.
    EXPECT_EQ(TreeItemImageIndex(*notArrived), 0);
    EXPECT_TRUE(Log().isEmpty());
}

struct ShapeCase {
    const char* Name;
    const char* Json;
    const char* Item;
    int ImageIndex;
    const char* TagText;
};

TEST_F(IntensityTree, MembersGiveIconsAndCoordinates)
{
    // "5+" gives 6 and the number 4 gives 4, so both strings and numbers are read. An empty MaxInt
    // gives 0, while a missing one gives -1 and no icon. Lat 35.5 with lon 139 gives "35.5,139",
    // lon alone leaves the part before the comma empty, and an empty latlon gives no tag at all.
    const ShapeCase cases[] = {
        {"prefecture without areas", R"([{"Name":"P"}])", "P", -1, nullptr},
        {"area 5+", R"([{"Name":"P","Area":[{"Name":"A","MaxInt":"5+"}]}])", "A", 6, nullptr},
        {"area with empty MaxInt", R"([{"Name":"P","Area":[{"Name":"A","MaxInt":""}]}])", "A", 0, nullptr},
        {"area without MaxInt", R"([{"Name":"P","Area":[{"Name":"A"}]}])", "A", -1, nullptr},
        {"area with a number", R"([{"Name":"P","Area":[{"Name":"A","MaxInt":4}]}])", "A", 4, nullptr},
        {"city without MaxInt",
         R"([{"Name":"P","Area":[{"Name":"A","City":[{"Name":"C","Condition":"x"}]}]}])", "C", -1, nullptr},
        {"station with lat and lon",
         R"([{"Name":"P","Area":[{"Name":"A","City":[{"Name":"C","IntensityStation":)"
         R"([{"Name":"S","Int":"1","latlon":{"lat":35.5,"lon":139}}]}]}]}])",
         "S", 1, "35.5,139"},
        {"station with lon only",
         R"([{"Name":"P","Area":[{"Name":"A","City":[{"Name":"C","IntensityStation":)"
         R"([{"Name":"S","latlon":{"lon":130.7}}]}]}]}])",
         "S", -1, ",130.7"},
        {"station with an empty latlon",
         R"([{"Name":"P","Area":[{"Name":"A","City":[{"Name":"C","IntensityStation":)"
         R"([{"Name":"S","latlon":{}}]}]}]}])",
         "S", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        tree.clear();
        BuildIntensityTree(tree, Parsed(c.Json), Icons());
        const QTreeWidgetItem* item = Find(tree, QString::fromUtf8(c.Item));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(TreeItemImageIndex(*item), c.ImageIndex);
        // An item has an icon exactly when its image index is not negative.
        EXPECT_EQ(item->icon(0).isNull(), c.ImageIndex < 0);
        EXPECT_EQ(item->data(0, TagTextRole).isValid(), c.TagText != nullptr);
        if (c.TagText) {
            EXPECT_EQ(item->data(0, TagTextRole).toString(), QString::fromUtf8(c.TagText));
        }
        // A prefecture read to its end is expanded.
        EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    }
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(IntensityTree, ElementsWithoutNameAreSkippedWithEverythingInThem)
{
    // The nameless prefecture and its area are dropped, as are the nameless area with MaxInt 7 and
    // its city. The entries 7 and null leave no item. A stays, childless, because its City array
    // is empty.
    BuildIntensityTree(tree,
                       Parsed(R"([{"Area":[{"Name":"lost"}]},{"Name":"P","Area":[{"MaxInt":"7","City":[)"
                              R"({"Name":"lost too"}]},{"Name":"A","City":[]}]},7,null])"),
                       Icons());
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), QStringLiteral("A"));
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->childCount(), 0);
}

TEST_F(IntensityTree, NoIntensitiesLeaveTheTreeEmptyWithoutLogLine)
{
    BuildIntensityTree(tree, TObservedIntensity(), Icons());
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_TRUE(Log().isEmpty());
}

struct FailureCase {
    const char* Name;
    std::string Json;
    int Items;
};

TEST_F(IntensityTree, WrongShapeStopsWithOneLogLineKeepingWhatWasAdded)
{
    // Items are counted over the first three levels. A top-level object gives 0. A bad Area keeps
    // P, and Q is never reached (1). A bad City keeps P and A (2), and a bad IntensityStation
    // keeps P, A and C (3).
    const FailureCase cases[] = {
        {"an object", R"({"Name":"P"})", 0},
        {"Area not an array", R"([{"Name":"P","Area":{"Name":"A"}},{"Name":"Q"}])", 1},
        {"City not an array", R"([{"Name":"P","Area":[{"Name":"A","City":"C"}]}])", 2},
        {"IntensityStation not an array",
         R"([{"Name":"P","Area":[{"Name":"A","City":[{"Name":"C","IntensityStation":1}]}]}])", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The log file is removed before each case, so its lines are counted per case.
        QFile::remove(LogFilePath());
        tree.clear();
        BuildIntensityTree(tree, Parsed(c.Json), Icons());
        EXPECT_EQ(CountAtLevel(tree, 1) + CountAtLevel(tree, 2) + CountAtLevel(tree, 3), c.Items);
        if (tree.topLevelItemCount() > 0) {
            // A prefecture whose reading stopped part way is left collapsed.
            EXPECT_FALSE(tree.topLevelItem(0)->isExpanded()) << "a prefecture not read to its end";
        }
        const QStringList lines = Log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(QStringLiteral(":TMainForm.JsonToTreeview-"))) << lines[0].toStdString();
    }
}

struct MemoCase {
    const char* Name;
    std::array<const char*, 4> Comments;
    const char* Expected;
};

TEST(MemoBlocks, HeadlineThenSecondThenThirdCommentWithEmptyLinesBetween)
{
    // Comments[3] comes first as the headline, followed by Comments[1] and then Comments[2], with
    // one empty line between blocks. Comments[0] never appears. Empty comments leave no blank
    // lines behind, and when all shown comments are empty the memo stays empty.
    const MemoCase cases[] = {
        {"headline alone", {"kind", "", "", "head"}, "head"},
        {"headline and free-form", {"", "", "free", "head"}, "head\n\nfree"},
        {"all three", {"kind", "text", "appendix", "head"}, "head\n\ntext\n\nappendix"},
        {"no headline", {"", "text", "", ""}, "text"},
        {"lines kept", {"", "a\nb", "", "head"}, "head\n\na\nb"},
        {"nothing", {"kind", "", "", ""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TJmaRec rec;
        // Fills all four comment slots, including the one that is never shown.
        for (size_t i = 0; i < 4; ++i)
            rec.Comments[i] = QString::fromUtf8(c.Comments[i]);
        QPlainTextEdit memo;
        AppendMemoBlocks(memo, rec);
        EXPECT_EQ(memo.toPlainText(), QString::fromUtf8(c.Expected));
    }
}

}  // namespace
