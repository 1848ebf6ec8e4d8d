/*
 * Checks the mapping between intensity texts and ranks 1 to 9, and that any other text ranks 0.
 */
#include "alert/intensityrank.h"

#include <gtest/gtest.h>

namespace {

TEST(IntensityRank, FeedTextsInOrderAndNothingElse)
{
    const char* const order[] = {"1", "2", "3", "4", "5-", "5+", "6-", "6+", "7"};
    // Rank runs from 1 for "1" to 9 for "7", and IntensityFeedText turns each rank back into its
    // text.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(IntensityRank(QString::fromUtf8(order[i])), i + 1);
        EXPECT_EQ(IntensityFeedText(i + 1), QString::fromUtf8(order[i]));
    }
    // What the feed writes for a station that has not reported, and near misses.
    for (const char* text : {"", "0", "5", "5弱", " 3", "8", "震度５弱以上未入電", "null"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(IntensityRank(QString::fromUtf8(text)), 0);
    }
    EXPECT_EQ(IntensityFeedText(0), QString());
    // Display text differs from feed text: rank 6 is "5+" in the feed.
    EXPECT_EQ(IntensityDisplayText(6), QStringLiteral("5強"));
}

TEST(IntensityRank, SettingsTakeTheFeedsFormAndTheJapaneseOne)
{
    const struct {
        const char* text;
        int rank;
    } cases[] = {
        {"3", 3},    {" 5- ", 5},   {"5弱", 5},   {"5強", 6},   {"６弱", 7}, {"震度6強", 8},
        {"震度７", 9}, {"", 0},      {"5", 0},     {"弱", 0},    {"10", 0},  {"6-強", 0},
    };
    // Settings trim blanks and accept weak/strong marks, full-width digits and the 震度 prefix. A
    // bare 5 or a mixed form ranks 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IntensityRankFromSetting(QString::fromUtf8(c.text)), c.rank);
    }
}

}  // namespace
