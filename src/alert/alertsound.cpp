/*
 * Plays alert sounds through libcanberra on a worker thread that starts at the first Play and then
 * serves a queue of requests. Play pushes a request under Lock and wakes or starts the thread. Run
 * takes requests one at a time and drops Lock while in the sound system. It hands each result back
 * through a queued call on FAnswers' thread. The library and the context are set up on the first
 * request and kept until the thread ends.
 */
#include "alert/alertsound.h"

#include "core/log.h"

#include <condition_variable>
#include <deque>
#include <mutex>

// What the sound and its thread share. The thread may outlive the sound (when it is held up
// in the sound system), so it keeps its own reference.
struct TAlertSound::TShared {
    struct TRequest {
        bool Critical;
        TStarted Started;
    };

    void Run();
    QString Start(bool Critical);
    QString Open();
    void Answer(const TRequest& Request, const QString& Failure);

    // Set before the thread starts.
    QString AppId;
    QString Driver;
    TCanberraLoader Load;
    QObject* Answers;

    // The thread's own.
    const TCanberraLibrary* Library = nullptr;  // found at the first sound; it lives for the run
    ca_context* Context = nullptr;
    bool Logged = false;

    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<TRequest> Requests;  // under Lock, as are the two below
    bool Starting = false;          // the thread is in the sound system
    bool Stopped = false;
};

TAlertSound::TAlertSound(QString AppId, QString Driver, TCanberraLoader Library)
    : FShared(std::make_shared<TShared>())
{
    FShared->AppId = std::move(AppId);
    FShared->Driver = std::move(Driver);
    FShared->Load = Library;
    // Answer uses this pointer only while Stopped is false, and the destructor sets Stopped under
    // Lock before FAnswers goes away.
    FShared->Answers = &FAnswers;
}

TAlertSound::~TAlertSound()
{
    // No Play ever ran, so there is no thread to stop.
    if (!FThread.joinable())
        return;
    bool starting = false;
    {
        const std::lock_guard lock(FShared->Lock);
        FShared->Stopped = true;
        FShared->Requests.clear();
        // This is read under the lock that sets Stopped. The thread is either in the sound system
        // now and sees Stopped when it returns, or it waits on Wake and wakes to see it.
        starting = FShared->Starting;
    }
    FShared->Wake.notify_one();
    // Joining a thread held in the sound system could hang the caller; a detached thread ends on
    // its own, and its own reference keeps TShared alive.
    if (starting)
        FThread.detach();
    else
        FThread.join();
}

void TAlertSound::Play(bool Critical, TStarted Started)
{
    {
        const std::lock_guard lock(FShared->Lock);
        FShared->Requests.push_back({Critical, std::move(Started)});
    }
    // The thread is created once; later requests only wake it.
    if (FThread.joinable())
        FShared->Wake.notify_one();
    else
        FThread = std::thread([shared = FShared] { shared->Run(); });
}

void TAlertSound::TShared::Run()
{
    std::unique_lock lock(Lock);
    for (;;) {
        // The predicate covers spurious wakeups and a notify sent before the thread began waiting.
        Wake.wait(lock, [this] { return Stopped || !Requests.empty(); });
        if (Stopped)
            break;
        const TRequest request = std::move(Requests.front());
        Requests.pop_front();
        Starting = true;
        // Lock is released during Start, so a slow sound server never holds up Play or the
        // destructor.
        lock.unlock();
        const QString failure = Start(request.Critical);
        lock.lock();
        Starting = false;
        // A destructor that ran meanwhile has cleared the queue and may have destroyed FAnswers,
        // so no answer is sent.
        if (Stopped)
            break;
        Answer(request, failure);
    }
    lock.unlock();
    // The context is destroyed on this thread, the only one that ever used it.
    if (Context)
        Library->ContextDestroy(Context);
}

QString TAlertSound::TShared::Start(bool Critical)
{
    // The loader runs once per thread. A load failure stays in Library->Error, so every later
    // request fails with the same reason and no new load is tried.
    if (!Library)
        Library = &Load();
    if (!Library->Error.isEmpty())
        return QStringLiteral("libcanberra cannot be loaded: ") + Library->Error;
    // A failed open leaves Context null, so the next request tries to open again.
    if (!Context) {
        const QString failure = Open();
        if (!failure.isEmpty())
            return failure;
    }
    const char* id = Critical ? CriticalSoundId : NormalSoundId;
    const int error = Library->ContextPlay(Context, 0, CA_PROP_EVENT_ID, id, CA_PROP_EVENT_DESCRIPTION,
                                          Critical ? "強い揺れの地震" : "地震", nullptr);
    if (error != CA_SUCCESS)
        return QStringLiteral("cannot play %1: %2").arg(QString::fromLatin1(id), QString::fromUtf8(Library->StrError(error)));
    return {};
}

QString TAlertSound::TShared::Open()
{
    ca_context* context = nullptr;
    int error = Library->ContextCreate(&context);
    // Each step runs only if the one before it succeeded, so error holds the first failure.
    if (error == CA_SUCCESS && !Driver.isEmpty())
        error = Library->ContextSetDriver(context, Driver.toUtf8().constData());
    if (error == CA_SUCCESS)
        error = Library->ContextChangeProps(context, CA_PROP_APPLICATION_NAME, "Tavrel", nullptr);
    if (error == CA_SUCCESS && !AppId.isEmpty())
        error = Library->ContextChangeProps(context, CA_PROP_APPLICATION_ID, AppId.toUtf8().constData(), nullptr);
    if (error == CA_SUCCESS)
        error = Library->ContextOpen(context);
    if (error != CA_SUCCESS) {
        // A context created before a later step failed is destroyed, never kept half set up.
        if (context)
            Library->ContextDestroy(context);
        return QStringLiteral("no sound system: ") + QString::fromUtf8(Library->StrError(error));
    }
    Context = context;
    return {};
}

// Called under Lock while the sound is not stopped, so Answers is still there.
void TAlertSound::TShared::Answer(const TRequest& Request, const QString& Failure)
{
    // Only the first failure of the run is logged, so a missing sound server does not write a line
    // for every alert.
    if (!Failure.isEmpty() && !Logged) {
        Logged = true;
        WriteLog(QStringLiteral("TAlertSound.Play"), Failure);
    }
    // The call is queued to FAnswers' thread, so Started never runs on the sound thread.
    if (Request.Started)
        QMetaObject::invokeMethod(Answers, [started = Request.Started, ok = Failure.isEmpty()] { started(ok); },
                                  Qt::QueuedConnection);
}
