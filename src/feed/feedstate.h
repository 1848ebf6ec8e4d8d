#pragma once

#include <QDateTime>
#include <QString>

#include <mutex>

// Why the latest poll of the list failed.
enum class TFeedFailure {
    None,
    TimedOut,    // no connection or no answer within the time-outs
    Connection,  // refused, reset, unreachable or unknown host
    Tls,         // the TLS handshake failed or the certificate was not trusted
    HttpStatus,  // the server answered with an error status
    Unreadable,  // the list document is not a JSON array of reports
    Other,       // anything else (protocol, corrupt compressed body, body too large)
};

// How fresh the feed is. Times are wall-clock times, as shown to the user.
struct TFeedState {
    QDateTime LastSuccess;   // end of the last successful poll; null before the first
    QDateTime FailingSince;  // end of the first of the failed polls since then; null while the feed works
    TFeedFailure Failure = TFeedFailure::None;  // of the latest failed poll
    int HttpStatus = 0;      // with TFeedFailure::HttpStatus
    QString Message;         // the failure's own message, when it has one
};

// The feed state, written by the feed thread and read from any thread.
class TFeedStateCell {
public:
    TFeedState Get() const;
    void Succeeded(const QDateTime& At);
    void Failed(const QDateTime& At, TFeedFailure Failure, int HttpStatus, const QString& Message);

private:
    mutable std::mutex FLock;
    TFeedState FState;
};

struct TFeedStatusTexts {
    QString Text;     // for the status bar; empty before the first poll ended
    QString ToolTip;  // the reason of a failure; empty while the feed works
};

// "最終取得 hh:nn:ss" while the feed works, "取得失敗 hh:nn:ss から" after a failed poll, in
// local time with the given time separator; the tool tip names the reason of the failure.
TFeedStatusTexts FeedStatusTexts(const TFeedState& State, QChar TimeSeparator);
