#pragma once

#include "feed/agencysite.h"
#include "feed/eqlist.h"
#include "feed/feedstate.h"
#include "feed/httpclient.h"
#include "feed/jmarec.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>

// Where the feed is read from. The program keeps the defaults; tests point it at a local
// server with a certificate authority of their own.
struct TFeedEndpoint {
    QString BaseUrl = QLatin1String(AgencyBaseUrl);  // scheme, host and optional port
    QString CaFile;  // PEM bundle of trusted authorities; empty: the system's trusted store
};

// Settings the program leaves at their defaults; tests shorten the time-outs and drive the
// clocks.
struct TFeedTuning : THttpTimeouts {
    // The poll schedule runs on this clock, so that setting the wall clock neither delays
    // nor doubles a poll.
    std::function<std::chrono::steady_clock::time_point()> Clock = [] { return std::chrono::steady_clock::now(); };
    // Wall-clock time, for the feed state.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTimeUtc(); };
    // After a poll that failed on the thread's own side, the next try waits this long.
    std::chrono::milliseconds RetryPause{100};
};

// Wakes every feed thread that waits, to look at once at AccessInterval, ForceAccess, the
// detail requests and its clock. Writing AccessInterval or ForceAccess calls it.
void WakeFeedThreads();

// A value that the window writes and the feed thread reads; a write wakes the feed thread,
// so that a change applies at once.
template <typename T>
class TPollSetting {
public:
    constexpr explicit TPollSetting(T Initial)
        : FValue(Initial)
    {
    }
    TPollSetting& operator=(T Value)
    {
        FValue.store(Value);
        WakeFeedThreads();
        return *this;
    }
    // Stores without waking: for the feed thread's own writes, which give it nothing new to
    // look at.
    void StoreQuietly(T Value) { FValue.store(Value); }
    T load() const { return FValue.load(); }
    operator T() const { return load(); }

private:
    std::atomic<T> FValue;
};

// Seconds from the end of one poll to the start of the next; written by the window.
extern TPollSetting<int> AccessInterval;
// Poll at once; the feed thread clears it when a poll ends.
extern TPollSetting<bool> ForceAccess;

// The feed thread: polls the list document, hands new reports to the window through
// EqHistList (oldest first), and between polls reads the detail documents the window asks
// for through DetailRequestList, returning the filled records through DetailResultList.
class TJMAAccess {
public:
    // Called with true at the start and false at the end of every access.
    using TAccessing = std::function<void(bool OnOff)>;
    // Runs a function on the window's thread later (for example a queued
    // QMetaObject::invokeMethod); the feed thread waits for Accessing to have run there.
    using TPost = std::function<void(std::function<void()>)>;

    TJMAAccess(TFeedEndpoint Endpoint, TEqHistList* EqHistList, TDetailList* DetailRequestList,
               TDetailList* DetailResultList, TAccessing Accessing, TPost Post, TFeedTuning Tuning = {});
    // Stops the thread and waits for it: a transfer in flight is aborted and a wait for
    // Accessing is given up, so this returns within about 200 ms.
    ~TJMAAccess();
    TJMAAccess(const TJMAAccess&) = delete;
    TJMAAccess& operator=(const TJMAAccess&) = delete;

    // Starts the thread; its first pass polls at once. From then on a detail request pushed
    // onto the request list wakes the thread.
    void Start();

    // How fresh the feed is; safe from any thread. It is up to date when Accessing(false)
    // runs at the end of a poll.
    TFeedState FeedState() const { return FState.Get(); }
    // How many list documents were parsed; answers that were not modified are not.
    int ListsParsed() const { return FListsParsed.load(); }

private:
    // The list document as last read, to ask only for a newer one and to recognise an
    // unchanged answer without reading it.
    struct TListVersion {
        TDocumentValidators Validators;
        QByteArray ContentEncoding;
        QByteArray Encoded;
        QByteArray Body;
    };
    // How one fetch of the list ended.
    struct TListFetch {
        TFeedFailure Failure = TFeedFailure::None;
        int HttpStatus = 0;
        QString Message;
        std::optional<TListVersion> NewVersion;  // a new document that was read
    };

    void Execute(std::stop_token Stop);
    bool PollDue() const;
    bool Pass();
    void WaitForWork(std::uint64_t Seen, bool Retry);
    void AccessNow();
    TListFetch GetEqList(const QString& URL);
    bool IsUnchanged(const THttpAnswer& Answer, const QByteArray* Body) const;
    void HandOnNewReports();
    bool GetDetails(PJmaRec Rec);
    void Synchronize(bool OnOff);

    TFeedEndpoint FEndpoint;
    TFeedTuning FTuning;
    TEqHistList* FEqHistList;
    TDetailList* FDetailRequestList;
    TDetailList* FDetailResultList;
    TAccessing FAccessing;
    TPost FPost;

    // Used by the feed thread only.
    std::unique_ptr<THttpClient> IdHTTP;
    std::stop_token FStop;
    TJmaRecList FJsonList;
    bool TheFirst = true;
    std::chrono::steady_clock::time_point FLastAccessTime;  // on FTuning.Clock
    QString FLastJson;
    QSet<QString> FTaken;  // every report handed on, so that none is handed on twice
    TListVersion FListVersion;

    TFeedStateCell FState;
    std::atomic<int> FListsParsed{0};

    std::jthread FThread;
};
