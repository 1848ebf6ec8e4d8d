/*
 * Runs watch --notify with a settings file against a local feed and a private session bus whose
 * notification service is faked, then checks the desktop notifications and the configured command.
 * The first list served holds only an old strong report, and every later list puts a new report in
 * front of it. The program must therefore treat the first list as backlog and alert only for the
 * new report. SetUp brings up the bus, the fake service and the HTTPS server, and TearDown stops a
 * process that is still running by sending SIGTERM.
 */
#include "fakenotifications.h"
#include "httpsserver.h"
#include "privatebus.h"
#include "testpki.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>

namespace {

// The report the later lists add; its file is in the test data folder, so its details can be
// served.
const char* const NewReport = "20260728163148_20260728162718_VXSE5k_1.json";

QByteArray ReadFile(const QString& Name)
{
    QFile file(Name);
    // Gives an empty array while the file does not exist yet, so the waits below simply try again.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// tavrel-cli watch --notify against a local feed whose first list holds a strong earthquake
// of the past and whose later lists add a new one.
class CliWatchNotifyTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        // The fake service takes calls on its own connection to the private bus; the program
        // reaches that bus because the test sets DBUS_SESSION_BUS_ADDRESS.
        ASSERT_TRUE(FBus.IsUp());
        ASSERT_TRUE(FNotifications.Serve(FBus.Connect(QStringLiteral("server"))));
        FPki = MakeTestPki(FFolder.path());
        FServer = std::make_unique<THttpsServer>(FPki);
        const nlohmann::json old = {{"json", "20260728162848_20260728162718_VXSE51_0.json"}, {"eid", "20260728162718"},
                                    {"ttl", "震度速報"}, {"maxi", "7"}};
        const nlohmann::json fresh = {{"json", NewReport}, {"eid", "20260801120000"}, {"ttl", "震源・震度情報"},
                                      {"anm", "熊本県熊本地方"}, {"cod", "+32.6+130.7-10000/"}, {"mag", "6.5"},
                                      {"maxi", "5+"}};
        const std::string first = nlohmann::json::array({old}).dump();
        const std::string later = nlohmann::json::array({fresh, old}).dump();
        FServer->Http().Get("/bosai/quake/data/list.json", [this, first, later](const httplib::Request&, httplib::Response& res) {
            // The post-increment gives the backlog-only list to the first request alone; every
            // later request gets the list with the new report.
            res.set_content(FListRequests++ == 0 ? first : later, "application/json; charset=utf-8");
        });
        FServer->Http().Get(R"(/bosai/quake/data/(\w+\.json))", [](const httplib::Request& req, httplib::Response& res) {
            QFile file(QStringLiteral(TAVREL_TEST_DATA "/") + QString::fromStdString(req.matches[1].str()));
            if (file.open(QIODevice::ReadOnly))
                res.set_content(file.readAll().toStdString(), "application/json; charset=utf-8");
            else
                res.status = 404;
        });
        FServer->Start();
    }
    void TearDown() override
    {
        // Only a running process is signalled, so a test that never started it, or one whose
        // process already ended, is left alone.
        if (FProcess.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(FProcess.processId()), SIGTERM);
            FProcess.waitForFinished(5000);
        }
    }

    QTemporaryDir FFolder;
    TPrivateBus FBus;
    TFakeNotifications FNotifications;
    TTestPki FPki;
    std::unique_ptr<THttpsServer> FServer;
    std::atomic<int> FListRequests{0};
    QProcess FProcess;
};

TEST_F(CliWatchNotifyTest, ANewStrongQuakeAlertsOnceTheBacklogNever)
{
    const QString commandOut = FFolder.filePath(QStringLiteral("alerts.jsonl"));
    const QString ini = FFolder.filePath(QStringLiteral("Tavrel.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sound=0 is expected to appear as the suppress-sound hint. The command pipes what the program
    // hands it through tee -a, so alerts.jsonl records exactly those bytes.
    file.write(QStringLiteral("[Notify]\r\nSound=0\r\nCommand=tee -a \"%1\"\r\n").arg(commandOut).toUtf8());
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the session bus address changes; the rest of the test runner's environment is passed
    // on.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBus.Address());
    FProcess.setProcessEnvironment(environment);
    FProcess.start(QStringLiteral(TAVREL_CLI),
                   {QStringLiteral("watch"), QStringLiteral("--interval"), QStringLiteral("1"), QStringLiteral("--notify"),
                    QStringLiteral("--ini"), ini, QStringLiteral("--endpoint"), FServer->BaseUrl(),
                    QStringLiteral("--ca-file"), FPki.CaFile});
    ASSERT_TRUE(FProcess.waitForStarted());

    // The new report's notification, then the same one again with its map.
    const auto& calls = FNotifications.Calls();
    // Waits up to 20 seconds for a call whose hints carry an image, which is the map; the calls
    // before it are the same alert without the image.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls.empty() && !HintImage(calls.back().Hints).isNull(); }, 20000))
        << FProcess.readAllStandardError().toStdString();
    EXPECT_EQ(calls[0].Summary, QStringLiteral("震度5強 熊本県熊本地方"));
    EXPECT_EQ(calls[0].AppIcon, QStringLiteral(TAVREL_APP_ID));
    EXPECT_EQ(calls[0].Hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral(TAVREL_APP_ID));
    // Urgency 2 is the critical level in the desktop notification hints.
    EXPECT_EQ(calls[0].Hints.value(QStringLiteral("urgency")).toInt(), 2);
    EXPECT_TRUE(calls[0].Hints.value(QStringLiteral("suppress-sound")).toBool());
    // Every later call replaces the first by its id, so the user sees one notification updated
    // with the map, not a second one.
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].ReplacesId, calls[0].Id);

    // The command got the line that watch printed for the new report, and only that one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadFile(commandOut).endsWith('\n'); }, 5000));
    const QList<QByteArray> printed = FProcess.readAllStandardOutput().split('\n');
    // The first printed line is expected to be the backlog report and the second the new one. The
    // file must hold only that second line, which shows the backlog never reached the command.
    ASSERT_GE(printed.size(), 2);
    EXPECT_EQ(nlohmann::json::parse(printed[1].toStdString())["Json"], NewReport);
    EXPECT_EQ(ReadFile(commandOut), printed[1] + '\n');
}

TEST_F(CliWatchNotifyTest, RefusesSettingsItCannotUse)
{
    // Both cases are settings that cannot be used: --ini without --notify, and --notify with a
    // settings file that does not exist. Each must exit with 2 before printing anything.
    const struct {
        const char* name;
        QStringList args;
    } cases[] = {
        {"--ini without --notify", {QStringLiteral("--ini"), FFolder.filePath(QStringLiteral("Tavrel.ini"))}},
        {"no such settings file", {QStringLiteral("--notify"), QStringLiteral("--ini"), FFolder.filePath(QStringLiteral("none.ini"))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        process.start(QStringLiteral(TAVREL_CLI), QStringList{QStringLiteral("watch")} + c.args);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    }
    EXPECT_EQ(FListRequests.load(), 0);
}

}  // namespace
