#include "feed/jmaaccess.h"

#include "core/log.h"

#include <condition_variable>
#include <exception>
#include <mutex>

TPollSetting<int> AccessInterval{DefaultAccessInterval};
TPollSetting<bool> ForceAccess{false};

namespace {

constexpr long NotModified = 304;

// What feed threads wait on between passes. A generation count rather than a flag, so that
// a wake that comes while a thread is busy is seen when it is about to wait.
struct TWakeSignal {
    std::mutex Lock;
    std::condition_variable_any Changed;
    std::uint64_t Generation = 0;
};

TWakeSignal& WakeSignal()
{
    static TWakeSignal signal;
    return signal;
}

std::uint64_t WakeGeneration()
{
    TWakeSignal& signal = WakeSignal();
    std::lock_guard lock(signal.Lock);
    return signal.Generation;
}

TFeedFailure FailureOf(THttpClient::TResult Result)
{
    switch (Result) {
    case THttpClient::TResult::TimedOut:
        return TFeedFailure::TimedOut;
    case THttpClient::TResult::Reset:
    case THttpClient::TResult::Socket:
        return TFeedFailure::Connection;
    case THttpClient::TResult::Tls:
        return TFeedFailure::Tls;
    default:
        return TFeedFailure::Other;
    }
}

// One call of the access callback on the window's thread, which the feed thread waits for.
struct TWindowCall {
    std::mutex Lock;
    std::condition_variable_any Done;
    bool Ran = false;

    void MarkRan()
    {
        {
            std::lock_guard lock(Lock);
            Ran = true;
        }
        Done.notify_all();
    }
};

}  // namespace

void WakeFeedThreads()
{
    TWakeSignal& signal = WakeSignal();
    {
        std::lock_guard lock(signal.Lock);
        ++signal.Generation;
    }
    signal.Changed.notify_all();
}

TJMAAccess::TJMAAccess(TFeedEndpoint Endpoint, TEqHistList* EqHistList, TDetailList* DetailRequestList,
                       TDetailList* DetailResultList, TAccessing Accessing, TPost Post, TFeedTuning Tuning)
    : FEndpoint(std::move(Endpoint))
    , FTuning(std::move(Tuning))
    , FEqHistList(EqHistList)
    , FDetailRequestList(DetailRequestList)
    , FDetailResultList(DetailResultList)
    , FAccessing(std::move(Accessing))
    , FPost(std::move(Post))
{
    while (FEndpoint.BaseUrl.endsWith(u'/'))
        FEndpoint.BaseUrl.chop(1);
}

TJMAAccess::~TJMAAccess()
{
    if (FThread.joinable()) {
        FThread.request_stop();
        FThread.join();
        if (FDetailRequestList)
            FDetailRequestList->SetPushHook({});
    }
}

void TJMAAccess::Start()
{
    if (FThread.joinable())
        return;
    if (FDetailRequestList)
        FDetailRequestList->SetPushHook(WakeFeedThreads);
    FThread = std::jthread([this](std::stop_token Stop) { Execute(std::move(Stop)); });
}

void TJMAAccess::Execute(std::stop_token Stop)
{
    FStop = Stop;
    try {
        const THttpSettings settings{{FTuning}, FEndpoint.CaFile};
        CreateHTTP(IdHTTP, settings, Stop);
        while (!Stop.stop_requested()) {
            const std::uint64_t seen = WakeGeneration();
            const bool retry = !Pass();
            WaitForWork(seen, retry);
        }
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TJMAAccess.Execute"), QString::fromUtf8(e.what()));
    }
    IdHTTP.reset();
}

bool TJMAAccess::PollDue() const
{
    return TheFirst || ForceAccess.load()
        || FTuning.Clock() >= FLastAccessTime + std::chrono::seconds(AccessInterval.load());
}

// A poll when one is due, otherwise one detail request. A failed poll keeps the schedule as
// it was, so that the poll is due again; false then.
bool TJMAAccess::Pass()
{
    if (PollDue()) {
        try {
            AccessNow();
            TheFirst = false;
            ForceAccess.StoreQuietly(false);
            FLastAccessTime = FTuning.Clock();
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("TJMAAccess.Execute"), QString::fromUtf8(e.what()));
            return false;
        }
        return true;
    }
    if (RecCount(FDetailRequestList) == 0)
        return true;
    PJmaRec rec = PopRec(FDetailRequestList);
    if (rec && GetDetails(rec))
        PushRec(FDetailResultList, rec);
    return true;
}

// Sleeps until the next poll is due, or until a wake since the generation Seen (a detail
// request, a changed setting) or a stop request; not at all while there is work. The wait
// is measured on the steady clock.
void TJMAAccess::WaitForWork(std::uint64_t Seen, bool Retry)
{
    auto wait = std::chrono::steady_clock::duration(FTuning.RetryPause);
    if (!Retry) {
        if (PollDue() || RecCount(FDetailRequestList) > 0)
            return;
        wait = FLastAccessTime + std::chrono::seconds(AccessInterval.load()) - FTuning.Clock();
    }
    TWakeSignal& signal = WakeSignal();
    std::unique_lock lock(signal.Lock);
    signal.Changed.wait_for(lock, FStop, wait, [&signal, Seen] { return signal.Generation != Seen; });
}

void TJMAAccess::AccessNow()
{
    Synchronize(true);
    try {
        TListFetch fetch = GetEqList(FEndpoint.BaseUrl + QLatin1String(ListPath));
        HandOnNewReports();
        if (fetch.NewVersion)
            FListVersion = std::move(*fetch.NewVersion);
        if (fetch.Failure == TFeedFailure::None)
            FState.Succeeded(FTuning.Now());
        else if (!FStop.stop_requested())
            FState.Failed(FTuning.Now(), fetch.Failure, fetch.HttpStatus, fetch.Message);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TJMAAccess.AccessNow"), QString::fromUtf8(e.what()));
    }
    Synchronize(false);
}

// Asks for the list only when it changed since it was last read (If-None-Match,
// If-Modified-Since); a 304 answer, or an answer whose body is the one read last time, is a
// poll with nothing new, and nothing is parsed or logged.
TJMAAccess::TListFetch TJMAAccess::GetEqList(const QString& URL)
{
    TListFetch fetch;
    if (!IdHTTP || URL.isEmpty()) {
        fetch.Failure = TFeedFailure::Other;
        return fetch;
    }
    THttpAnswer answer;
    THttpClient::TResult result = IdHTTP->Fetch(URL, &FListVersion.Validators, answer, fetch.Message);
    if (result != THttpClient::TResult::Done) {
        LogFetchFailure(result, fetch.Message);
        fetch.Failure = FailureOf(result);
        return fetch;
    }
    fetch.Message.clear();
    if (answer.Status == NotModified)
        return fetch;
    if (answer.Status >= 400) {
        fetch.Failure = TFeedFailure::HttpStatus;
        fetch.HttpStatus = static_cast<int>(answer.Status);
        return fetch;
    }
    const auto version = [&answer](const QByteArray& Body) {
        return TListVersion{answer.Validators, answer.ContentEncoding, answer.Encoded, Body};
    };
    if (IsUnchanged(answer, nullptr)) {
        fetch.NewVersion = version(FListVersion.Body);
        return fetch;
    }
    QByteArray body;
    result = IdHTTP->Decode(answer, body, fetch.Message);
    if (result != THttpClient::TResult::Done) {
        LogFetchFailure(result, fetch.Message);
        fetch.Failure = FailureOf(result);
        return fetch;
    }
    if (IsUnchanged(answer, &body)) {
        fetch.NewVersion = version(FListVersion.Body);
        return fetch;
    }
    ++FListsParsed;
    if (ReadEqList(body, FTaken, FJsonList) != TEqListRead::Read) {
        fetch.Failure = TFeedFailure::Unreadable;
        return fetch;
    }
    fetch.NewVersion = version(body);
    return fetch;
}

// The answer, not an error status, carries the document read last time: the same bytes on the
// wire (which spares inflating them), or, once inflated, the same document.
bool TJMAAccess::IsUnchanged(const THttpAnswer& Answer, const QByteArray* Body) const
{
    if (FListVersion.Body.isNull())
        return false;
    if (Body)
        return *Body == FListVersion.Body;
    return Answer.ContentEncoding == FListVersion.ContentEncoding && Answer.Encoded == FListVersion.Encoded;
}

// FJsonList holds the new reports newest first; the window gets them oldest first.
void TJMAAccess::HandOnNewReports()
{
    // Not the first poll but the first list that gave reports: a failed first poll must
    // not turn the whole list into news at the next one.
    const bool backlog = FTaken.isEmpty();
    for (auto it = FJsonList.rbegin(); it != FJsonList.rend(); ++it) {
        if (it + 1 == FJsonList.rend())
            FLastJson = (*it)->Json;
        FTaken.insert((*it)->Json);
        auto envelope = MakeEqHistRec(std::move(*it));
        envelope->Backlog = backlog;
        if (FEqHistList)
            PushRec(FEqHistList, envelope.release());
    }
    FJsonList.clear();
}

// Runs Accessing on the window's thread and waits for it; a stop request ends the wait (and
// nothing more is posted once it came), so that an owner joining the thread on the window's
// thread cannot deadlock with it.
void TJMAAccess::Synchronize(bool OnOff)
{
    if (!FAccessing || FStop.stop_requested())
        return;
    if (!FPost) {
        FAccessing(OnOff);
        return;
    }
    auto call = std::make_shared<TWindowCall>();
    FPost([call, accessing = FAccessing, OnOff] {
        struct TMark {
            TWindowCall& Call;
            ~TMark() { Call.MarkRan(); }
        } mark{*call};
        accessing(OnOff);
    });
    std::unique_lock lock(call->Lock);
    call->Done.wait(lock, FStop, [&call] { return call->Ran; });
}
