/*
 * Runs TCommandHook and TAlerter with real programs and checks what reaches the command's standard
 * input and the log. Each test logs into a fresh temporary folder. The waits after a result give
 * late writes or log lines time to appear.
 */
#include "alert/alerter.h"
#include "alert/commandhook.h"
#include "feed/recordjson.h"

#include "testlog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace std::chrono_literals;

class CommandHookTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        StartFreshLog(FFolder.path());
    }
    QString Path(const char* Name) const { return FFolder.filePath(QString::fromUtf8(Name)); }
    // A missing file reads as empty, so the waits just poll again.
    static QByteArray Read(const QString& FileName)
    {
        QFile file(FileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir FFolder;
};

// The file name has a blank and the line has a quote and a semicolon: neither reaches a shell.
TEST_F(CommandHookTest, TheCommandReadsTheLineOnItsStandardInput)
{
    const QString out = Path("out put.json");
    // The quotes are for the command's own splitting, so the blank stays inside one argument.
    TCommandHook hook(QStringLiteral("tee \"%1\"").arg(out));
    hook.Run(R"({"EpicenterName":"能登\"; rm -rf ~"})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Read(out).endsWith('\n'); }, 5000));
    EXPECT_EQ(Read(out), QByteArray(R"({"EpicenterName":"能登\"; rm -rf ~"})") + '\n');
    // Gives a late failure line time to appear before the log is checked.
    QTest::qWait(100);
    EXPECT_TRUE(LogEntries().isEmpty());
}

TEST_F(CommandHookTest, AFailureIsOneLogLine)
{
    const struct {
        const char* name;
        const char* command;
        const char* message;
    } cases[] = {
        {"no such program", "/nonexistent/alert-command --loud", "TCommandHook.Run-/nonexistent/alert-command: cannot start"},
        {"failure status", "false", "TCommandHook.Run-false: exit status 1"},
        {"too slow", "sleep 30", "TCommandHook.Run-sleep: still running after 300 ms; killed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartFreshLog(FFolder.path());
        // The 300 ms limit makes sleep 30 time out. The messages name only the program, without
        // its arguments.
        TCommandHook hook(QString::fromUtf8(c.command), 300ms);
        hook.Run("{}");
        ASSERT_TRUE(QTest::qWaitFor([] { return !LogEntries().isEmpty(); }, 5000));
        // Lets any second log line arrive, so the check for exactly one means something.
        QTest::qWait(500);
        const QStringList log = LogEntries();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith(QString::fromUtf8(c.message))) << log[0].toStdString();
    }
}

// Each alert runs the command with the record as tavrel-cli prints it; an update that does
// not alert again does not.
TEST_F(CommandHookTest, EachAlertRunsTheCommandWithTheRecordsJsonLine)
{
    const QString out = Path("alerts.jsonl");
    TNotifySettings settings;
    // With sound off and a bus address that cannot be reached, the command is the only outlet
    // checked here.
    settings.Sound = false;
    settings.Command = QStringLiteral("tee -a %1").arg(out);
    TAlertOutlets outlets;
    outlets.Bus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    TAlerter alerter(settings, outlets);
    TJmaRec rec;
    rec.Json = QStringLiteral("a1.json");
    rec.ID = QStringLiteral("a");
    rec.Title = QStringLiteral("震度速報");
    rec.MaxIntesity = QStringLiteral("4");
    alerter.TakeReport(rec, false);
    TJmaRec update = rec;
    update.Json = QStringLiteral("a2.json");
    // The update keeps intensity 4, which is no rise, so it does not alert and the command does
    // not run again. The file holds only the first record's line.
    alerter.TakeReport(update, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Read(out).endsWith('\n'); }, 5000));
    // Gives a second run time to append before the file is compared.
    QTest::qWait(300);
    EXPECT_EQ(Read(out), QByteArray::fromStdString(RecordToJson(rec).dump()) + '\n');
}

}  // namespace
