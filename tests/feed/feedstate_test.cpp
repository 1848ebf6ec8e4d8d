/*
 * Checks the status line and tooltip that FeedStatusTexts builds from a TFeedState and a regional
 * time separator. It also checks how TFeedStateCell keeps the time a run of failures began until a
 * success clears it.
 */
#include "feed/feedstate.h"

#include <gtest/gtest.h>

namespace {

// A fixed date, so only the time of day shows in the texts.
QDateTime LocalTime(int H, int M, int S)
{
    return QDateTime(QDate(2021, 3, 15), QTime(H, M, S));
}

TEST(FeedStatusTextsTest, SaysHowFreshTheFeedIsAndWhyItFails)
{
    TFeedState working;
    working.LastSuccess = LocalTime(9, 5, 7);
    TFeedState failing = working;
    // Keeps the copied LastSuccess: a failing state shows when failures began, not the last
    // success.
    failing.FailingSince = LocalTime(21, 40, 0);
    failing.Failure = TFeedFailure::HttpStatus;
    failing.HttpStatus = 503;
    TFeedState neverWorked;
    neverWorked.FailingSince = LocalTime(0, 0, 1);
    neverWorked.Failure = TFeedFailure::TimedOut;
    neverWorked.Message = QStringLiteral("Operation timed out after 16000 milliseconds");

    // A default state, before any poll, gives an empty text and tooltip. The separator given
    // replaces each colon of the time, and a failure's Message, when set, follows the reason on a
    // second line.
    const struct {
        const char* name;
        TFeedState state;
        QChar separator;
        QString text;
        QString toolTip;
    } cases[] = {
        {"before the first poll", {}, u':', {}, {}},
        {"working", working, u':', QStringLiteral("最終取得 09:05:07"), {}},
        {"regional separator", working, u'.', QStringLiteral("最終取得 09.05.07"), {}},
        {"failing", failing, u':', QStringLiteral("取得失敗 21:40:00 から"), QStringLiteral("HTTP ステータス 503")},
        {"failing before any success", neverWorked, u':', QStringLiteral("取得失敗 00:00:01 から"),
         QStringLiteral("タイムアウト\nOperation timed out after 16000 milliseconds")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TFeedStatusTexts texts = FeedStatusTexts(c.state, c.separator);
        EXPECT_EQ(texts.Text, c.text);
        EXPECT_EQ(texts.ToolTip, c.toolTip);
    }

    // Message is empty in failing, so each tooltip is the reason alone.
    const struct {
        TFeedFailure failure;
        QString reason;
    } reasons[] = {
        {TFeedFailure::TimedOut, QStringLiteral("タイムアウト")},
        {TFeedFailure::Connection, QStringLiteral("接続できません")},
        {TFeedFailure::Tls, QStringLiteral("TLS エラー")},
        {TFeedFailure::Unreadable, QStringLiteral("読めない文書")},
        {TFeedFailure::Other, QStringLiteral("通信エラー")},
    };
    for (const auto& r : reasons) {
        TFeedState state = failing;
        state.Failure = r.failure;
        EXPECT_EQ(FeedStatusTexts(state, u':').ToolTip, r.reason);
    }
}

TEST(FeedStateCellTest, FailuresKeepTheirFirstTimeUntilASuccess)
{
    TFeedStateCell cell;
    cell.Succeeded(LocalTime(12, 0, 0));
    cell.Failed(LocalTime(12, 3, 0), TFeedFailure::TimedOut, 0, QStringLiteral("slow"));
    // A later failure keeps FailingSince at 12:03 but replaces the kind, status and message, so
    // the empty message drops "slow".
    cell.Failed(LocalTime(12, 6, 0), TFeedFailure::HttpStatus, 502, {});
    TFeedState state = cell.Get();
    EXPECT_EQ(state.LastSuccess, LocalTime(12, 0, 0));
    EXPECT_EQ(state.FailingSince, LocalTime(12, 3, 0));
    EXPECT_EQ(state.Failure, TFeedFailure::HttpStatus);
    EXPECT_EQ(state.HttpStatus, 502);
    EXPECT_TRUE(state.Message.isEmpty());

    // A success sets LastSuccess and clears both the failure start and its kind.
    cell.Succeeded(LocalTime(12, 9, 0));
    state = cell.Get();
    EXPECT_EQ(state.LastSuccess, LocalTime(12, 9, 0));
    EXPECT_TRUE(state.FailingSince.isNull());
    EXPECT_EQ(state.Failure, TFeedFailure::None);
}

}  // namespace
