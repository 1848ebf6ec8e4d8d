/*
 * Runs the watch subcommand against a local HTTPS server built from a test PKI and checks the
 * lines it prints as reports arrive. SetUp serves a fixed list of two reports plus any report file
 * from the test data folder, and counts list requests so a test can wait for a second poll. Start
 * points the program at that server and its CA file. Terminate sends SIGTERM and expects a quick,
 * normal exit with status 0.
 */
#include "httpsserver.h"
#include "testpki.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>

namespace {

// A file that cannot be opened fails the current test, and readAll on the unopened file then
// returns an empty array.
QByteArray ReadData(const char* Name)
{
    QFile file(QStringLiteral(TAVREL_TEST_DATA "/") + QLatin1String(Name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name;
    return file.readAll();
}

// Reads whole lines until Count have arrived or the process has been quiet too long.
QList<QByteArray> ReadLines(QProcess& Process, int Count)
{
    QList<QByteArray> lines;
    // Up to 100 rounds, each waiting at most 100 ms for output, so a silent process gets about ten
    // seconds before fewer than Count lines are returned.
    for (int i = 0; i < 100 && lines.size() < Count; ++i) {
        if (!Process.canReadLine() && !Process.waitForReadyRead(100))
            continue;
        // canReadLine is checked first, so a JSON line that is only partly written is never
        // returned.
        while (Process.canReadLine() && lines.size() < Count)
            lines << Process.readLine().trimmed();
    }
    return lines;
}

class CliWatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        FPki = MakeTestPki(FFolder.path());
        FServer = std::make_unique<THttpsServer>(FPki);
        // The list holds the newer report first, while the tests expect the older one to be
        // printed first.
        const std::string list = nlohmann::json::array({
            {{"json", "20260728163148_20260728162718_VXSE5k_1.json"}, {"ttl", "震源・震度情報"}, {"anm", "熊本県熊本地方"}},
            {{"json", "20260728162848_20260728162718_VXSE51_0.json"}, {"ttl", "震度速報"}},
        }).dump();
        FServer->Http().Get("/bosai/quake/data/list.json", [this, list](const httplib::Request&, httplib::Response& res) {
            // The counter is atomic because the test thread reads it while the server's handler
            // may be running on another thread.
            ++FListRequests;
            res.set_content(list, "application/json; charset=utf-8");
        });
        // The pattern allows only word characters before .json, so the captured name never
        // contains a slash.
        FServer->Http().Get(R"(/bosai/quake/data/(\w+\.json))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(ReadData(req.matches[1].str().c_str()).toStdString(), "application/json; charset=utf-8");
        });
        FServer->Start();
    }

    // Stops the command as the user's terminal or a service manager would, and times it.
    void Terminate(QProcess& Process)
    {
        QElapsedTimer timer;
        timer.start();
        ::kill(static_cast<pid_t>(Process.processId()), SIGTERM);
        ASSERT_TRUE(Process.waitForFinished(5000));
        // Stopping must take less than a second from the signal, even when it arrives between
        // polls.
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
    }

    QProcess& Start(QStringList Args)
    {
        Args.prepend(QStringLiteral("watch"));
        // The test's own arguments come first and these are appended, so every run reaches the
        // local server.
        Args << QStringLiteral("--endpoint") << FServer->BaseUrl() << QStringLiteral("--ca-file") << FPki.CaFile;
        FProcess.start(QStringLiteral(TAVREL_CLI), Args);
        EXPECT_TRUE(FProcess.waitForStarted());
        return FProcess;
    }

    QTemporaryDir FFolder;
    TTestPki FPki;
    std::unique_ptr<THttpsServer> FServer;
    std::atomic<int> FListRequests{0};
    QProcess FProcess;
};

TEST_F(CliWatchTest, PrintsTheReportsOldestFirstAndStopsOnSigterm)
{
    // A one-second interval makes the second list request come soon.
    QProcess& process = Start({QStringLiteral("--interval"), QStringLiteral("1")});
    const QList<QByteArray> lines = ReadLines(process, 2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(nlohmann::json::parse(lines[0].toStdString())["Json"], "20260728162848_20260728162718_VXSE51_0.json");
    EXPECT_EQ(nlohmann::json::parse(lines[0].toStdString())["ReportType"], 2);
    EXPECT_EQ(nlohmann::json::parse(lines[1].toStdString())["EpicenterName"], "熊本県熊本地方");
    // Waits up to about five seconds for a second list request, so the output check after SIGTERM
    // covers at least one poll that saw the same list again.
    for (int i = 0; i < 100 && FListRequests.load() < 2; ++i)
        process.waitForReadyRead(50);
    EXPECT_GE(FListRequests.load(), 2);
    Terminate(process);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty()) << "a later poll handed the same reports on again";
}

TEST_F(CliWatchTest, PrintsTheDetailsOfEveryNewReport)
{
    QProcess& process = Start({QStringLiteral("--details")});
    // With --details the test expects four lines, with the third holding the older report's
    // details and the fourth naming the newer report.
    const QList<QByteArray> lines = ReadLines(process, 4);
    ASSERT_EQ(lines.size(), 4);
    const auto details = nlohmann::json::parse(lines[2].toStdString());
    EXPECT_EQ(details["Json"], "20260728162848_20260728162718_VXSE51_0.json");
    ASSERT_EQ(details["Comments"].size(), 4u);
    EXPECT_EQ(details["Comments"][0], "今後の情報に注意してください。");
    ASSERT_FALSE(details["Intensity"].empty());
    EXPECT_EQ(details["Intensity"][0]["level"], 1);
    EXPECT_EQ(details["IntensityFailure"], "");
    EXPECT_EQ(nlohmann::json::parse(lines[3].toStdString())["Json"], "20260728163148_20260728162718_VXSE5k_1.json");
    Terminate(process);
}

TEST_F(CliWatchTest, RejectsAnIntervalOutOfRange)
{
    // 0 and 301 fall outside the accepted range and "x" is not a number; each run must end by
    // itself with status 2.
    for (const char* interval : {"0", "301", "x"}) {
        QProcess& process = Start({QStringLiteral("--interval"), QLatin1String(interval)});
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), 2) << interval;
    }
}

}  // namespace
