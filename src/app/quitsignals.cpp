#include "app/quitsignals.h"

#include "core/log.h"
#include "core/posixfile.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

constexpr int QuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, for the handler, which can reach no object.
int signalPipe = -1;

extern "C" void OnQuitSignal(int Signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(Signal);
    // a full pipe already holds a pending quit; losing this byte loses nothing
    [[maybe_unused]] const ssize_t n = ::write(signalPipe, &byte, 1);
    errno = saved;
}

void SetHandler(int Signal, void (*Handler)(int))
{
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(Signal, &action, nullptr);
}

}  // namespace

TQuitSignals::TQuitSignals(std::function<void(int Signal)> OnSignal, QObject* Parent)
    : QObject(Parent)
    , FOnSignal(std::move(OnSignal))
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        WriteLog(QStringLiteral("TQuitSignals"), ErrnoText());
        return;
    }
    FReadEnd = TUniqueFd(ends[0]);
    FWriteEnd = TUniqueFd(ends[1]);
    signalPipe = FWriteEnd.Get();
    FNotifier = new QSocketNotifier(FReadEnd.Get(), QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TQuitSignals::ReadSignals);
    for (const int signal : QuitSignals)
        SetHandler(signal, OnQuitSignal);
}

TQuitSignals::~TQuitSignals()
{
    if (!FReadEnd.IsOpen())
        return;
    // the handlers go before the pipe they write to closes with this object
    for (const int signal : QuitSignals)
        SetHandler(signal, SIG_DFL);
    signalPipe = -1;
    delete FNotifier;
}

void TQuitSignals::ReadSignals()
{
    unsigned char bytes[16];
    ssize_t n = 0;
    while ((n = ::read(FReadEnd.Get(), bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            FOnSignal(bytes[i]);
    }
}
