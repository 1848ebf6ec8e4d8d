#include "app/singleinstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// Connects to the running viewer's socket; -1 when it cannot.
int ConnectTo(const QString& Path)
{
    const QByteArray bytes = QFile::encodeName(Path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs the event loop until the viewer closes its end of Fd or the time is up.
bool ClosedByPeer(int Fd, int WithinMs)
{
    const QDeadlineTimer deadline(WithinMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        pollfd ready{Fd, POLLIN, 0};
        char byte = 0;
        if (::poll(&ready, 1, 0) > 0 && ::recv(Fd, &byte, 1, MSG_DONTWAIT) == 0)
            return true;
    }
    return false;
}

}  // namespace

// A caller that connects and never finishes its request line holds no descriptor for good,
// and the viewer still answers the next start.
TEST(SingleInstance, ACallerThatSaysNothingIsDroppedAndTheNextIsAnswered)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TSingleInstance instance(folder.path());
    ASSERT_TRUE(instance.Claim());
    int shown = 0;
    instance.OnActivate = [&shown] { ++shown; };

    const int silent = ConnectTo(TSingleInstance::ServerPath(folder.path()));
    ASSERT_GE(silent, 0);
    ASSERT_EQ(::send(silent, "sh", 2, MSG_NOSIGNAL), 2);
    EXPECT_TRUE(ClosedByPeer(silent, 8000));
    ::close(silent);

    TSingleInstance later(folder.path());
    EXPECT_FALSE(later.Claim());
    const int answered = ConnectTo(TSingleInstance::ServerPath(folder.path()));
    ASSERT_GE(answered, 0);
    ASSERT_EQ(::send(answered, "show\n", 5, MSG_NOSIGNAL), 5);
    EXPECT_TRUE(ClosedByPeer(answered, 8000));
    ::close(answered);
    EXPECT_EQ(shown, 1);
}
