#include "app/quitsignals.h"

#include "core/log.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

constexpr int QuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

int pipeEnds[2] = {-1, -1};

extern "C" void OnQuitSignal(int Signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(Signal);
    // a full pipe already holds a pending quit; losing this byte loses nothing
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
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
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        WriteLog(QStringLiteral("TQuitSignals"), QString::fromLocal8Bit(std::strerror(errno)));
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    FNotifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TQuitSignals::ReadSignals);
    for (const int signal : QuitSignals)
        SetHandler(signal, OnQuitSignal);
}

TQuitSignals::~TQuitSignals()
{
    if (pipeEnds[0] < 0)
        return;
    for (const int signal : QuitSignals)
        SetHandler(signal, SIG_DFL);
    delete FNotifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TQuitSignals::ReadSignals()
{
    unsigned char bytes[16];
    ssize_t n = 0;
    while ((n = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            FOnSignal(bytes[i]);
    }
}
