#pragma once

#include <QByteArrayView>
#include <QString>

#include <cerrno>

// The system's text for an error number, as the log and error messages show it.
QString ErrnoText(int Error = errno);

// Writes all of Bytes to Fd, going on after interruptions and short writes. False on a
// failure, with errno telling why (EIO when the system wrote nothing and gave no reason).
bool WriteAll(int Fd, QByteArrayView Bytes);
// The same for a socket, whose peer having gone gives EPIPE rather than ending the process
// with SIGPIPE.
bool SendAll(int Socket, QByteArrayView Bytes);

// Owns an open file descriptor and closes it however its reading or writing ends.
class TUniqueFd {
public:
    TUniqueFd() = default;
    explicit TUniqueFd(int Fd) : FFd(Fd) {}
    ~TUniqueFd();
    TUniqueFd(TUniqueFd&& Other) noexcept;
    TUniqueFd& operator=(TUniqueFd&& Other) noexcept;
    TUniqueFd(const TUniqueFd&) = delete;
    TUniqueFd& operator=(const TUniqueFd&) = delete;

    int Get() const { return FFd; }
    bool IsOpen() const { return FFd >= 0; }
    // Closes now and tells whether the close went well: some file systems report a failed
    // write only here.
    bool Close();

private:
    int FFd = -1;
};
