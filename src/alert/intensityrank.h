#pragma once

#include <QString>

// Seismic intensities in their order, 1 < 2 < 3 < 4 < 5- < 5+ < 6- < 6+ < 7, as ranks 1 to 9.
// Rank 0 is a text that is no intensity (empty, or the feed's "震度５弱以上未入電"): it is
// never reached by any threshold.
constexpr int IntensityRankCount = 9;
constexpr int LowerFiveRank = 5;  // 5- (5弱): alerts from here on are critical

// The rank of an intensity as the feed writes it ("1" to "4", "5-", "5+", "6-", "6+", "7"):
// the feed's IntensityClass, so that ranks compare with the classes of observed places.
int IntensityRank(const QString& FeedText);

// The rank of an intensity a user wrote in the settings file: the feed's form, or the
// Japanese one ("5弱", "5強", "6弱", "6強"), with or without "震度" in front. 0 for anything else.
int IntensityRankFromSetting(const QString& Text);

// The feed's form of a rank ("5+" for 6); empty for 0.
QString IntensityFeedText(int Rank);

// The form a reader expects ("5強" for 6); empty for 0.
QString IntensityDisplayText(int Rank);
