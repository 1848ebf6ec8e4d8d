/*
 * Runs TNotifier against a fake notification server on a private bus and checks what each Notify
 * call sends. Notify is keyed: the notifier keeps the server's id for each key, so a later
 * notification with that key replaces the earlier one, and action signals are mapped back to their
 * key. Tests wait on the server's recorded calls, because replies arrive through the event loop.
 */
#include "alert/notifier.h"

#include "fakenotifications.h"
#include "privatebus.h"
#include "testlog.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

class NotifierTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test logs to its own temporary folder, so log counts start at zero.
        ASSERT_TRUE(FFolder.isValid());
        StartFreshLog(FFolder.path());
        ASSERT_TRUE(FBus.IsUp());
    }
    // The server gets its own connection, separate from the client's.
    void StartServer() { ASSERT_TRUE(FServer.Serve(FBus.Connect(QStringLiteral("server")))); }
    bool WaitCalls(std::size_t Count)
    {
        return QTest::qWaitFor([&] { return FServer.Calls().size() >= Count; }, 5000);
    }

    QTemporaryDir FFolder;
    TPrivateBus FBus;
    TFakeNotifications FServer;
};

TNotification Content(const char* Summary, bool Critical = false)
{
    TNotification content;
    content.Summary = QString::fromUtf8(Summary);
    content.Body = QStringLiteral("2024/01/01 16:10");
    content.Critical = Critical;
    return content;
}

TEST_F(NotifierTest, ANotificationCarriesNameIconHintsActionsAndTheImage)
{
    StartServer();
    TNotifier notifier(FBus.Connect(QStringLiteral("client")), QStringLiteral("org.example.Tavrel"));
    TNotification content = Content("震度5強 能登半島沖", true);
    content.Image = QImage(720, 360, QImage::Format_ARGB32);
    // A solid fill lets one pixel stand for the whole scaled image.
    content.Image.fill(0xFF2040C0);
    content.SuppressSound = true;
    notifier.Notify(QStringLiteral("a"), content);
    ASSERT_TRUE(WaitCalls(1));
    const auto call = FServer.Calls()[0];
    EXPECT_EQ(call.AppName, QStringLiteral("Tavrel"));
    // The first notification for a key replaces nothing, so ReplacesId is 0.
    EXPECT_EQ(call.ReplacesId, 0u);
    EXPECT_EQ(call.AppIcon, QStringLiteral("org.example.Tavrel"));
    EXPECT_EQ(call.Summary, content.Summary);
    EXPECT_EQ(call.Body, content.Body);
    EXPECT_EQ(call.Actions, (QStringList{QStringLiteral("default"), QStringLiteral("表示"), QStringLiteral("copy-map"),
                                         QStringLiteral("地図をコピー")}));
    // Critical content gives urgency 2, and the normal content below gives 1.
    EXPECT_EQ(call.Hints.value(QStringLiteral("urgency")).toInt(), 2);
    EXPECT_EQ(call.Hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("org.example.Tavrel"));
    EXPECT_TRUE(call.Hints.value(QStringLiteral("suppress-sound")).toBool());
    const QImage image = HintImage(call.Hints);
    ASSERT_FALSE(image.isNull());
    // The 720x360 image arrives halved, at 360x180, in the image hint.
    EXPECT_EQ(image.size(), QSize(360, 180));
    EXPECT_EQ(image.pixel(100, 100), 0xFF2040C0u);

    notifier.Notify(QStringLiteral("b"), Content("震度3 千葉県東方沖"));
    ASSERT_TRUE(WaitCalls(2));
    const auto normal = FServer.Calls()[1];
    EXPECT_EQ(normal.Hints.value(QStringLiteral("urgency")).toInt(), 1);
    // A normal notification carries neither the suppress-sound hint nor image data, since its
    // content left them unset.
    EXPECT_FALSE(normal.Hints.contains(QStringLiteral("suppress-sound")));
    EXPECT_FALSE(normal.Hints.contains(QStringLiteral("image-data")));
    EXPECT_EQ(normal.ReplacesId, 0u);
    // A different key makes a new notification with a new id.
    EXPECT_NE(normal.Id, call.Id);
}

// Feed text in the body is never read as markup.
TEST_F(NotifierTest, TheBodyIsEscapedWhereTheServerReadsMarkup)
{
    const struct {
        const char* name;
        bool markup;
        const char* body;
    } cases[] = {{"markup", true, "最大 &lt;b&gt;5+ &amp; 6-"}, {"plain text", false, "最大 <b>5+ & 6-"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPrivateBus bus;
        TFakeNotifications server;
        ASSERT_TRUE(server.Serve(bus.Connect(QStringLiteral("server")), c.markup));
        TNotifier notifier(bus.Connect(QStringLiteral("client")), QStringLiteral("org.example.Tavrel"));
        // Waits so the server's capabilities reach the notifier before the body is sent. With
        // markup, the body's <, > and & are escaped.
        QTest::qWait(200);  // the capabilities arrive
        TNotification content = Content("a");
        content.Body = QStringLiteral("最大 <b>5+ & 6-");
        notifier.Notify(QStringLiteral("a"), content);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server.Calls().empty(); }, 5000));
        EXPECT_EQ(server.Calls()[0].Body, QString::fromUtf8(c.body));
    }
}

// Updates given before the server answered wait for its id; only the latest is sent.
TEST_F(NotifierTest, AKeyKeepsOneNotificationEvenWhenUpdatesComeQuickly)
{
    StartServer();
    TNotifier notifier(FBus.Connect(QStringLiteral("client")), QStringLiteral("org.example.Tavrel"));
    notifier.Notify(QStringLiteral("a"), Content("first"));
    notifier.Notify(QStringLiteral("a"), Content("second"));
    notifier.Notify(QStringLiteral("a"), Content("third"));
    // Three updates before the first id returns give two calls: the first, then the latest, which
    // replaces it.
    ASSERT_TRUE(WaitCalls(2));
    QTest::qWait(200);
    ASSERT_EQ(FServer.Calls().size(), 2u);
    EXPECT_EQ(FServer.Calls()[1].Summary, QStringLiteral("third"));
    EXPECT_EQ(FServer.Calls()[1].ReplacesId, FServer.Calls()[0].Id);

    notifier.Notify(QStringLiteral("a"), Content("fourth"));
    ASSERT_TRUE(WaitCalls(3));
    // The key keeps the first id, so a later update replaces that notification again.
    EXPECT_EQ(FServer.Calls()[2].ReplacesId, FServer.Calls()[0].Id);
}

TEST_F(NotifierTest, AnActionReachesTheKeyOfItsNotification)
{
    StartServer();
    TNotifier notifier(FBus.Connect(QStringLiteral("client")), QStringLiteral("org.example.Tavrel"));
    QSignalSpy actions(&notifier, &TNotifier::ActionInvoked);
    notifier.Notify(QStringLiteral("a"), Content("a"));
    notifier.Notify(QStringLiteral("b"), Content("b"));
    ASSERT_TRUE(WaitCalls(2));
    QTest::qWait(200);  // the answers reach the notifier
    FServer.Invoke(FServer.Calls()[1].Id, QStringLiteral("copy-map"));
    // No notification of this notifier has this id, so it maps to no key and emits no signal.
    FServer.Invoke(99, QStringLiteral("default"));  // another program's notification
    FServer.Invoke(FServer.Calls()[0].Id, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions.size() >= 2; }, 5000));
    QTest::qWait(100);
    ASSERT_EQ(actions.size(), 2);
    // Signals come in invocation order, so b comes first.
    EXPECT_EQ(actions[0], (QVariantList{QStringLiteral("b"), QStringLiteral("copy-map")}));
    EXPECT_EQ(actions[1], (QVariantList{QStringLiteral("a"), QStringLiteral("default")}));
}

TEST_F(NotifierTest, WithoutAServiceOrABusOneLineAndNoStop)
{
    const struct {
        const char* name;
        bool bus;
    } cases[] = {{"bus without a notification service", true}, {"no bus at all", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartFreshLog(FFolder.path());
        // One connection reaches a bus that has no notification server; the other cannot connect
        // at all.
        TNotifier notifier(c.bus ? FBus.Connect(QString::fromUtf8(c.name))
                                 : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                 QStringLiteral("nowhere")),
                           QStringLiteral("org.example.Tavrel"));
        notifier.Notify(QStringLiteral("a"), Content("a"));
        ASSERT_TRUE(QTest::qWaitFor([] { return !LogEntries().isEmpty(); }, 5000));
        // Later calls add no log line, for the same key or another.
        notifier.Notify(QStringLiteral("a"), Content("again"));
        notifier.Notify(QStringLiteral("b"), Content("b"));
        QTest::qWait(300);
        const QStringList log = LogEntries();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith(QStringLiteral("TNotifier.Notify-no desktop notifications: "))) << log[0].toStdString();
    }
}

}  // namespace
