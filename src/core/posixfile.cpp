#include "core/posixfile.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <utility>

QString ErrnoText(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

bool WriteAll(int Fd, QByteArrayView Bytes)
{
    // send() is what can refuse SIGPIPE; anything but a socket takes write()
    bool socket = true;
    qsizetype done = 0;
    while (done < Bytes.size()) {
        const char* from = Bytes.data() + done;
        const auto size = static_cast<size_t>(Bytes.size() - done);
        const ssize_t n = socket ? ::send(Fd, from, size, MSG_NOSIGNAL) : ::write(Fd, from, size);
        if (n < 0 && errno == ENOTSOCK && socket) {
            socket = false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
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
    const int fd = std::exchange(FFd, -1);
    return fd < 0 || ::close(fd) == 0;
}
