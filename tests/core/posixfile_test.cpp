/*
 * Tests the descriptor helpers in core/posixfile.h. WriteAll and SendAll must deliver a whole
 * buffer across the short writes the system makes, or else fail with errno set. TUniqueFd must
 * close the descriptor it owns exactly once, through move construction and move assignment as
 * well. The local IsOpen asks the system about the descriptor number itself rather than asking the
 * object.
 */
#include "core/posixfile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <utility>

namespace {

bool IsOpen(int Fd)
{
    // fcntl with F_GETFD returns -1 for a descriptor number that is not open, so this tells
    // whether the system still holds it.
    return ::fcntl(Fd, F_GETFD) != -1;
}

QByteArray Pattern(qsizetype Size)
{
    QByteArray bytes(Size, Qt::Uninitialized);
    for (qsizetype i = 0; i < Size; ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    return bytes;
}

// More than a socket's buffer holds, so that the system takes it in several short writes.
TEST(WriteAll, ASocketAndAFileReceiveEveryByteInOrder)
{
    const QByteArray bytes = Pattern(4 << 20);

    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    TUniqueFd writer(ends[0]), reader(ends[1]);
    QByteArray received;
    // The reader drains the other end at the same time; without it the writer would block once the
    // socket buffer fills. It stops when read returns 0 or an error.
    std::thread read([&] {
        char chunk[65536];
        ssize_t n = 0;
        while ((n = ::read(reader.Get(), chunk, sizeof chunk)) > 0)
            received.append(chunk, n);
    });
    EXPECT_TRUE(SendAll(writer.Get(), bytes));
    // Closing the writing end gives the reader end of file; without it read blocks and join never
    // returns.
    writer.Close();
    read.join();
    EXPECT_TRUE(received == bytes);

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(WriteAll(file.handle(), bytes));
    QFile written(file.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll() == bytes);
}

// A peer that went away must not end the process with SIGPIPE.
TEST(WriteAll, ASocketWhosePeerHasGoneFailsWithEpipe)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    TUniqueFd writer(ends[0]);
    ::close(ends[1]);
    // errno is cleared so that the check below sees only what SendAll set.
    errno = 0;
    EXPECT_FALSE(SendAll(writer.Get(), "show\n"));
    EXPECT_EQ(errno, EPIPE);
}

TEST(UniqueFd, ClosesWhatItOwnsAndNothingAfterAMove)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    {
        TUniqueFd first(ends[0]);
        TUniqueFd second(ends[1]);
        TUniqueFd moved(std::move(first));
        EXPECT_FALSE(first.IsOpen());
        moved = std::move(second);
        // Move assignment must close the descriptor that moved held before.
        EXPECT_FALSE(IsOpen(ends[0])) << "the descriptor assigned over stayed open";
        EXPECT_TRUE(IsOpen(ends[1]));
        EXPECT_TRUE(moved.Close());
        EXPECT_FALSE(IsOpen(ends[1]));
        EXPECT_TRUE(moved.Close()) << "closing twice";
    }
}

}  // namespace
