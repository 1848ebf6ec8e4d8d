/*
 * Checks that a report list takes ownership of the records added to it, gives each record's item a
 * picture and a detail text, and hides the items that lack the filter text, including items added
 * after the filter was set. The helpers build a minimal normal report and read back the hidden
 * flag of every row in order.
 */
#include "app/reportlist.h"

#include "app/reportitemdelegate.h"

#include <gtest/gtest.h>

namespace {

// Only the title and the epicentre name vary between calls; the fixed intensity "3" means every
// report has an intensity to pick a picture from.
std::unique_ptr<TJmaRec> Report(const char* Title, const char* Place)
{
    auto rec = std::make_unique<TJmaRec>();
    rec->ReportType = rtNormal;
    rec->Title = QString::fromUtf8(Title);
    rec->EpicenterName = QString::fromUtf8(Place);
    rec->MaxIntesity = QStringLiteral("3");
    return rec;
}

std::vector<bool> Hidden(const TReportList& List)
{
    std::vector<bool> hidden;
    for (int i = 0; i < List.count(); ++i)
        hidden.push_back(List.item(i)->isHidden());
    return hidden;
}

TEST(ReportList, ItemsOwnTheirRecordsAndShowTheirPicture)
{
    TReportList list;
    // Seventeen equal 4×4 icons cover every picture index the list can ask for, so the icon check
    // below cannot fail just because a picture is missing.
    list.SetPictures(std::vector<QIcon>(17, QIcon(QPixmap(4, 4))));
    auto rec = Report("震源・震度情報", "熊本県熊本地方");
    const TJmaRec* kept = rec.get();
    EXPECT_EQ(list.AddToListview(std::move(rec)), 0);
    // A null record is refused with -1 and adds no item, so the count stays 1.
    EXPECT_EQ(list.AddToListview(nullptr), -1);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(TReportList::ItemRec(list.item(0)), kept);
    EXPECT_FALSE(list.item(0)->icon().isNull());
    EXPECT_FALSE(list.item(0)->data(ReportDetailRole).toString().isEmpty());
    EXPECT_EQ(TReportList::ItemRec(nullptr), nullptr);

    // an item from elsewhere has no record
    list.addItem(QStringLiteral("plain"));
    EXPECT_EQ(TReportList::ItemRec(list.item(1)), nullptr);

    // Clearing detaches the records but leaves the items in place: the count stays 2 and the first
    // item no longer yields a record.
    list.ClearListviewRec();
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(TReportList::ItemRec(list.item(0)), nullptr);
}

TEST(ReportList, FilterHidesWhatLacksItsTextNewItemsToo)
{
    TReportList list;
    list.AddToListview(Report("震度速報", "石川県能登地方"));
    list.AddToListview(Report("震源・震度情報", "熊本県熊本地方"));
    list.SetFilter(QStringLiteral("熊本"));
    // The filter "熊本" occurs only in the second report's epicentre name, so only the first row is
    // hidden.
    EXPECT_EQ(Hidden(list), (std::vector<bool>{true, false}));

    // a new item is matched against the filter as it comes, the others stay as they were
    list.AddToListview(Report("震源・震度情報", "石川県能登地方"));
    list.AddToListview(Report("震源・震度情報", "熊本県阿蘇地方"));
    EXPECT_EQ(Hidden(list), (std::vector<bool>{true, false, true, false}));

    list.SetFilter(QString());
    EXPECT_EQ(Hidden(list), (std::vector<bool>{false, false, false, false}));
}

}  // namespace
