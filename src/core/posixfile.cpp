/*
 * Wraps POSIX write and send so that a call either hands over every byte or fails with errno set,
 * and closes owned descriptors. WriteAll and SendAll share one retry loop and differ only in the
 * system call.
 */
#include "core/posixfile.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <utility>

QString ErrnoText(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

namespace {

// Hands Bytes to Put until all are taken, going on after interruptions and short writes.
template <typename TPut>
bool PutAll(QByteArrayView Bytes, TPut Put)
{
    qsizetype done = 0;
    while (done < Bytes.size()) {
        const ssize_t n = Put(Bytes.data() + done, static_cast<size_t>(Bytes.size() - done));
        // An interrupted call took nothing, so the same remaining range is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // A call that takes no bytes would loop forever; EIO gives the caller a reason in errno.
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

}  // namespace

bool WriteAll(int Fd, QByteArrayView Bytes)
{
    return PutAll(Bytes, [Fd](const char* From, size_t Size) { return ::write(Fd, From, Size); });
}

bool SendAll(int Socket, QByteArrayView Bytes)
{
    return PutAll(Bytes, [Socket](const char* From, size_t Size) { return ::send(Socket, From, Size, MSG_NOSIGNAL); });
}

TUniqueFd::~TUniqueFd()
{
    if (FFd >= 0)
        ::close(FFd);
}

TUniqueFd::TUniqueFd(TUniqueFd&& Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}

TUniqueFd& TUniqueFd::operator=(TUniqueFd&& Other) noexcept
{
    if (this != &Other) {
        if (FFd >= 0)
            ::close(FFd);
        FFd = std::exchange(Other.FFd, -1);
    }
    return *this;
}

bool TUniqueFd::Close()
{
    // The descriptor is given up before the close, so the destructor never closes it a second
    // time.
    const int fd = std::exchange(FFd, -1);
    return fd < 0 || ::close(fd) == 0;
}
