#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

// Generous: a run that hangs fails here instead of stalling the suite.
constexpr int WaitMs = 20000;

class ViewerProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FFolder.isValid()); }

    void TearDown() override
    {
        for (QProcess* viewer : FViewers) {
            if (viewer->state() != QProcess::NotRunning) {
                viewer->kill();
                viewer->waitForFinished(WaitMs);
            }
            delete viewer;
        }
    }

    QProcess& Start(const QStringList& Extra = {})
    {
        auto* viewer = new QProcess;
        FViewers.push_back(viewer);
        viewer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        viewer->start(QStringLiteral(TAVREL_VIEWERHOST), QStringList{FFolder.path()} + Extra);
        return *viewer;
    }

    // Waits for a line of the viewer's output; false when it ends or the time is up first.
    static bool WaitForLine(QProcess& Viewer, const QByteArray& Line)
    {
        const QDeadlineTimer deadline(WaitMs);
        while (!deadline.hasExpired()) {
            while (Viewer.canReadLine()) {
                if (Viewer.readLine().trimmed() == Line)
                    return true;
            }
            if (!Viewer.waitForReadyRead(100) && Viewer.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }

    QByteArray FileBytes(const char* Name) const
    {
        QFile file(FFolder.filePath(QString::fromUtf8(Name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FFolder;
    std::vector<QProcess*> FViewers;
};

TEST_F(ViewerProcessTest, QuitSignalClosesTheWindowAsTheExitButtonDoes)
{
    struct Case {
        int Signal;
        QStringList Args;
    };
    // a window hidden in the tray is still open: it closes as a shown one does
    const Case cases[] = {{SIGTERM, {}}, {SIGINT, {}}, {SIGHUP, {}}, {SIGTERM, {QStringLiteral("--hidden")}}};
    for (const auto& [signal, args] : cases) {
        SCOPED_TRACE(testing::Message() << signal << ' ' << args.join(u' ').toStdString());
        QFile::remove(FFolder.filePath(QStringLiteral("Tavrel.ini")));
        QFile::remove(FFolder.filePath(QStringLiteral("Tavrel.log")));
        QProcess& viewer = Start(args);
        ASSERT_TRUE(WaitForLine(viewer, "started"));
        ::kill(static_cast<pid_t>(viewer.processId()), signal);
        ASSERT_TRUE(viewer.waitForFinished(WaitMs));
        EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(viewer.exitCode(), 0);
        EXPECT_TRUE(FileBytes("Tavrel.ini").contains("MainLeft="));
        const QByteArray log = FileBytes("Tavrel.log");
        EXPECT_TRUE(log.contains(":Tavrel-Start\r\n"));
        EXPECT_TRUE(log.endsWith(":Tavrel-Terminate\r\n")) << log.toStdString();
    }
}

TEST_F(ViewerProcessTest, SecondStartShowsTheRunningWindowAndEnds)
{
    QProcess& first = Start({QStringLiteral("--minimized")});
    ASSERT_TRUE(WaitForLine(first, "started"));
    QProcess& second = Start();
    ASSERT_TRUE(second.waitForFinished(WaitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.readAllStandardOutput().contains("started"));
    EXPECT_TRUE(WaitForLine(first, "restored"));
    EXPECT_EQ(first.state(), QProcess::Running);
    // only the first viewer ran: one start line
    EXPECT_EQ(FileBytes("Tavrel.log").count(":Tavrel-Start\r\n"), 1);
}

TEST_F(ViewerProcessTest, ViewerThatDiedLeavesNothingThatStopsTheNextStart)
{
    QProcess& dead = Start();
    ASSERT_TRUE(WaitForLine(dead, "started"));
    dead.kill();
    ASSERT_TRUE(dead.waitForFinished(WaitMs));
    QProcess& next = Start();
    ASSERT_TRUE(WaitForLine(next, "started"));
    ::kill(static_cast<pid_t>(next.processId()), SIGTERM);
    ASSERT_TRUE(next.waitForFinished(WaitMs));
    EXPECT_EQ(next.exitCode(), 0);
}

// A picture read without its format is offered to every image plugin first, which loads them
// all and the libraries they need; the window's own pictures are known to be PNG.
TEST_F(ViewerProcessTest, StartLoadsNoImageFormatPlugin)
{
    QProcess& viewer = Start();
    ASSERT_TRUE(WaitForLine(viewer, "started"));
    QThread::msleep(300);  // the first paint, too
    QFile maps(QStringLiteral("/proc/%1/maps").arg(viewer.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("/imageformats/"));
}

TEST_F(ViewerProcessTest, ViewersOfOtherFoldersRunSideBySide)
{
    QProcess& first = Start();
    ASSERT_TRUE(WaitForLine(first, "started"));
    QTemporaryDir other;
    auto* second = new QProcess;
    FViewers.push_back(second);
    second->start(QStringLiteral(TAVREL_VIEWERHOST), {other.path()});
    EXPECT_TRUE(WaitForLine(*second, "started"));
}

}  // namespace
