/*
 * Holds the feed's freshness state behind a mutex and turns it into status-bar texts. Succeeded
 * clears any failure and records the success time. Failed keeps the time of the first failure in a
 * run while overwriting the reason each time. FeedStatusTexts works on a copy taken with Get.
 */
#include "feed/feedstate.h"

#include "feed/reportsummary.h"

namespace {

QString ReasonText(const TFeedState& State)
{
    switch (State.Failure) {
    case TFeedFailure::TimedOut:
        return QStringLiteral("タイムアウト");
    case TFeedFailure::Connection:
        return QStringLiteral("接続できません");
    case TFeedFailure::Tls:
        return QStringLiteral("TLS エラー");
    case TFeedFailure::HttpStatus:
        return QStringLiteral("HTTP ステータス %1").arg(State.HttpStatus);
    case TFeedFailure::Unreadable:
        return QStringLiteral("読めない文書");
    case TFeedFailure::Other:
        return QStringLiteral("通信エラー");
    // None gives an empty reason, so the tool tip holds only the message, if any.
    case TFeedFailure::None:
        break;
    }
    return {};
}

}  // namespace

TFeedState TFeedStateCell::Get() const
{
    std::lock_guard lock(FLock);
    return FState;
}

void TFeedStateCell::Succeeded(const QDateTime& At)
{
    std::lock_guard lock(FLock);
    // Resetting the whole state drops the failure, status and message of earlier polls.
    FState = TFeedState{};
    FState.LastSuccess = At;
}

void TFeedStateCell::Failed(const QDateTime& At, TFeedFailure Failure, int HttpStatus, const QString& Message)
{
    std::lock_guard lock(FLock);
    // Set only on the first failure after a success, so the status shows when the run of failures
    // began.
    if (FState.FailingSince.isNull())
        FState.FailingSince = At;
    FState.Failure = Failure;
    FState.HttpStatus = HttpStatus;
    FState.Message = Message;
}

TFeedStatusTexts FeedStatusTexts(const TFeedState& State, QChar TimeSeparator)
{
    // A failure is shown first even though LastSuccess is still set, since Failed leaves it as it
    // was.
    if (!State.FailingSince.isNull()) {
        QString reason = ReasonText(State);
        if (!State.Message.isEmpty())
            reason += u'\n' + State.Message;
        const QString since = ClockText(State.FailingSince.toLocalTime().time(), TimeSeparator, true);
        return {QStringLiteral("取得失敗 %1 から").arg(since), reason};
    }
    if (!State.LastSuccess.isNull()) {
        const QString last = ClockText(State.LastSuccess.toLocalTime().time(), TimeSeparator, true);
        return {QStringLiteral("最終取得 %1").arg(last), {}};
    }
    return {};
}
