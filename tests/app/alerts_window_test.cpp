// The window's alerts against a feed over HTTPS on 127.0.0.1 and a private session bus with
// a notification server that records the calls.

#include "app/appid.h"
#include "app/fillrect.h"
#include "app/mainform.h"
#include "app/mainformui.h"
#include "app/mapview.h"
#include "app/reportlist.h"
#include "app/switch.h"
#include "core/log.h"
#include "fakenotifications.h"
#include "feedserver.h"
#include "privatebus.h"
#include "servercert.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <mutex>

namespace {

// The three detail document names the feed entries point at. The constructor serves each one under
// this name from the test data folder, and the tests count detail requests by it.
const QString OldReport = QStringLiteral("20260728162848_20260728162718_VXSE51_0.json");
const QString NewReport = QStringLiteral("20260728163148_20260728162718_VXSE5k_1.json");
const QString LaterReport = QStringLiteral("20260728203023_20260728162718_VXSE61_0.json");
// The access LED's fill between accesses. WaitForAccessEnd takes a return to this colour as the
// end of a poll or fetch.
const QColor Silver(0xC0, 0xC0, 0xC0);

// A file that cannot be opened records a failure naming it and then gives an empty array, so the
// rig still starts.
QByteArray ReadTestData(const QString& Name)
{
    QFile file(QStringLiteral(TAVREL_TEST_DATA "/") + Name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name.toStdString();
    return file.readAll();
}

// A strong earthquake of the past (the backlog), a new one of 5強, and a later report of the
// new one; newest first, as the feed lists them.
const nlohmann::json Old = {{"json", OldReport.toStdString()}, {"eid", "20260728162718"}, {"ttl", "震度速報"},
                            {"at", "2026-07-28T16:27:00+09:00"}, {"maxi", "7"}};
// New and Later share one eid, while Old has another. The first test expects Later to update New's
// notification in place rather than open a second one.
const nlohmann::json New = {{"json", NewReport.toStdString()}, {"eid", "20260801120000"}, {"ttl", "震源・震度情報"},
                            {"at", "2026-08-01T12:00:00+09:00"}, {"anm", "熊本県熊本地方"},
                            {"cod", "+32.6+130.7-10000/"}, {"mag", "6.5"}, {"maxi", "5+"}};
const nlohmann::json Later = {{"json", LaterReport.toStdString()}, {"eid", "20260801120000"},
                              {"ttl", "顕著な地震の震源要素更新のお知らせ"}, {"at", "2026-08-01T12:00:00+09:00"},
                              {"anm", "熊本県熊本地方"}, {"cod", "+3237.5+13040.7-16000/"}, {"mag", "6.5"}, {"maxi", ""}};

// The feed list body is the entries as one JSON array in the order given, so callers pass them
// newest first.
QByteArray List(std::initializer_list<nlohmann::json> Entries)
{
    return QByteArray::fromStdString(nlohmann::json(Entries).dump());
}

// Both images are converted to one format before comparing, so images that differ only in pixel
// format still match. A null first image never matches, so two failed copies cannot pass as equal.
bool SameImage(const QImage& A, const QImage& B)
{
    return !A.isNull() && A.convertToFormat(QImage::Format_ARGB32) == B.convertToFormat(QImage::Format_ARGB32);
}

// One window on its own folder, feed, private bus and notification server.
class TAlertsRig {
public:
    // The server certificate is made inside the temporary folder, and the feed starts with the
    // backlog alone. The list handler ignores its argument and returns FList under FLock, the same
    // lock StartPoll takes to replace it, so a request never reads a body while it is being
    // written.
    TAlertsRig()
    {
        EXPECT_TRUE(FFolder.isValid());
        EXPECT_TRUE(FBus.IsUp());
        const TServerCert cert = MakeServerCert(FFolder.path());
        FCaFile = cert.CaFile;
        FList = List({Old});
        FServer = std::make_unique<TFeedServer>(cert, [this](int) {
            std::lock_guard lock(FLock);
            return FList;
        });
        for (const QString& name : {OldReport, NewReport, LaterReport})
            FServer->AddDocument(name, ReadTestData(name));
    }

    // Puts the fake server on a bus connection of its own. Tests that skip this run with nothing
    // answering notifications.
    bool Serve() { return Notifications.Serve(FBus.Connect(QStringLiteral("server"))); }

    // Must run before Open to take effect. The ASSERT ends only this helper, not the calling test.
    void WriteSettingsFile(const QByteArray& Text)
    {
        QFile file(FFolder.filePath(QStringLiteral("Tavrel.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
    }

    // A missing or unreadable file gives empty text, so a count of lines in it is then zero.
    QString FileText(const QString& Name) const
    {
        QFile file(FFolder.filePath(Name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The window with the backlog listed.
    void Open(bool AutoDetails = false)
    {
        // Each rig points the window at its own server, certificate and folder. The 300-second
        // access interval is far longer than any wait here, so the polls come from StartPoll's
        // clicks.
        TMainFormOptions options;
        options.Endpoint = FServer->BaseUrl();
        options.CaFile = FCaFile;
        options.Folder = FFolder.path();
        options.AccessIntervalSec = 300;
        TAlertOutlets outlets;
        // The window's bus connection is separate from the fake server's, so every notification
        // call crosses the private bus.
        outlets.Bus = FBus.Connect(QStringLiteral("viewer"));
        outlets.SoundDriver = QStringLiteral("no-such-driver");
        options.Alerts = outlets;
        Form = std::make_unique<TMainForm>(options);
        // Switch1 is the setting the first test varies: when it is on, a new report is shown as
        // soon as it comes.
        Form->Ui().Switch1->setChecked(AutoDetails);
        Form->show();
        // Open returns only once the backlog's single row is listed and its access has ended, so
        // each later poll starts from a quiet window.
        ASSERT_TRUE(WaitForReports(1));
        ASSERT_TRUE(WaitForAccessEnd());
    }

    bool WaitForReports(int Count)
    {
        // Waits up to ten seconds for exactly Count rows. A list that overshoots keeps waiting and
        // fails.
        return QTest::qWaitFor([&] { return Form->Ui().ListView1->count() == Count; }, 10000);
    }

    bool WaitForAccessEnd()
    {
        // The 100 ms after the LED turns silver lets events queued at the end of the access run
        // before the test looks.
        const bool ended = QTest::qWaitFor([&] { return Form->Ui().AccessLED->Fill() == Silver; }, 10000);
        QTest::qWait(100);
        return ended;
    }

    // One poll of Body, its reports listed.
    void Poll(const QByteArray& Body, int Reports)
    {
        StartPoll(Body, Reports);
        ASSERT_TRUE(WaitForAccessEnd());
    }

    // A poll of Body, its reports listed; the details it asks for may still be on their way.
    void StartPoll(const QByteArray& Body, int Reports)
    {
        {
            std::lock_guard lock(FLock);
            FList = Body;
        }
        // The request count is taken before the click. Waiting for it to grow proves that this
        // click reached the server, so the row and LED waits that follow belong to this poll and
        // not to the previous one.
        const int requests = FServer->ListRequests();
        // The test uses SpeedButton5 as the window's poll button.
        Form->Ui().SpeedButton5->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return FServer->ListRequests() > requests; }, 10000));
        ASSERT_TRUE(WaitForReports(Reports));
    }

    void Click(int Row)
    {
        QListWidget* list = Form->Ui().ListView1;
        // Clicks the row's centre on the viewport, so the window's mouse-click handling runs.
        // setCurrentRow sends no mouse event.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(Row)).center());
    }

    bool WaitForCalls(std::size_t Count)
    {
        // At least Count, because a later update may already have arrived.
        return QTest::qWaitFor([&] { return Notifications.Calls().size() >= Count; }, 10000);
    }

    // The new report listed, its notification shown and updated with its map.
    void AlertWithMap()
    {
        Open();
        Poll(List({New, Old}), 2);
        // The wait ends once the newest call carries an image hint, meaning the notification has
        // been updated with the map.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto& calls = Notifications.Calls();
            return !calls.empty() && !HintImage(calls.back().Hints).isNull();
        }, 10000));
    }

    QString CurrentJson() const
    {
        // With no record behind the current item, the result is an empty name.
        const PJmaRec rec = TReportList::ItemRec(Form->Ui().ListView1->currentItem());
        return rec ? rec->Json : QString();
    }

    int DetailRequests(const QString& Name) const { return FServer->DetailRequests(Name); }
    void Stall(const QString& Document, bool On) { FServer->SetStall(Document, On); }

private:
    // Members are destroyed in reverse order of declaration. Form, declared last, goes first; then
    // the server, the notifications and the bus; the folder goes last, after everything that wrote
    // into it.
    QTemporaryDir FFolder;
    TPrivateBus FBus;

public:
    TFakeNotifications Notifications;

private:
    QString FCaFile;
    // Guards FList, which the server's list handler reads and StartPoll replaces.
    std::mutex FLock;
    QByteArray FList;
    std::unique_ptr<TFeedServer> FServer;

public:
    // Goes first: its alerts hold a connection to the bus, its feed thread the server.
    std::unique_ptr<TMainForm> Form;
};

class AlertsWindow : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// Runs once for each Switch1 setting, each time on a fresh rig. The backlog must stay silent. New
// must give one critical notification followed by an update carrying its map, and Later must only
// update that same notification again.
TEST_F(AlertsWindow, BacklogIsSilentAndOneEarthquakeHasOneCriticalNotification)
{
    for (const bool autoDetails : {false, true}) {
        SCOPED_TRACE(autoDetails ? "report shown as it comes" : "report not shown");
        TAlertsRig rig;
        ASSERT_TRUE(rig.Serve());
        rig.Open(autoDetails);
        // A 300 ms grace period, so a late call caused by the backlog would have shown up by now.
        QTest::qWait(300);
        EXPECT_TRUE(rig.Notifications.Calls().empty());

        rig.Poll(List({New, Old}), 2);
        ASSERT_TRUE(rig.WaitForCalls(2));
        const auto first = rig.Notifications.Calls().front();
        EXPECT_EQ(first.ReplacesId, 0u);
        EXPECT_EQ(first.AppName, QStringLiteral("Tavrel"));
        EXPECT_EQ(first.AppIcon, QString::fromLatin1(AppId));
        EXPECT_EQ(first.Summary, QStringLiteral("震度5強 熊本県熊本地方"));
        // Urgency 2 is the critical level in the desktop notification hints.
        EXPECT_EQ(first.Hints.value(QStringLiteral("urgency")).toInt(), 2);
        EXPECT_EQ(first.Actions, QStringList({QStringLiteral("default"), QStringLiteral("表示"),
                                              QStringLiteral("copy-map"), QStringLiteral("地図をコピー")}));
        // the details come once, for the window and the alert alike, and bring the map
        const auto withMap = rig.Notifications.Calls()[1];
        // A ReplacesId equal to the first call's Id means the notification was updated in place.
        EXPECT_EQ(withMap.ReplacesId, first.Id);
        EXPECT_FALSE(HintImage(withMap.Hints).isNull());
        // There is a single detail request for New in both runs, because the window and the alert
        // share one fetch.
        EXPECT_EQ(rig.DetailRequests(NewReport), 1);
        // composed apart: a report the window does not show leaves its map empty
        EXPECT_EQ(rig.Form->Ui().PaintBox1->Blank(), !autoDetails);

        rig.Poll(List({Later, New, Old}), 3);
        ASSERT_TRUE(rig.WaitForCalls(3));
        // Leaves time for any surplus call to arrive before the ids are checked.
        QTest::qWait(300);
        QSet<uint> ids;
        for (const auto& call : rig.Notifications.Calls())
            ids.insert(call.Id);
        // Every call carries the first call's id, so the user only ever sees one notification for
        // this earthquake.
        EXPECT_EQ(ids, QSet<uint>({first.Id}));
        EXPECT_EQ(rig.Notifications.Calls().back().ReplacesId, first.Id);
    }
}

// The alerter's own fetch of a report's details, back before the details the user asked for,
// leaves the list disabled: the window still waits for its own.
TEST_F(AlertsWindow, AnAlertsOwnFetchDoesNotGiveTheListBack)
{
    TAlertsRig rig;
    ASSERT_TRUE(rig.Serve());
    rig.Open();
    // Both documents stall on the server, so each fetch stays pending until its stall is released.
    rig.Stall(NewReport, true);
    rig.Stall(OldReport, true);
    rig.StartPoll(List({New, Old}), 2);
    // The alert's own fetch of New is already under way before the user clicks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.DetailRequests(NewReport) == 1; }, 10000)) << "the alert's fetch";

    QListWidget* list = rig.Form->Ui().ListView1;
    // This click asks for Old's details, whose request count is awaited below. The list stays
    // disabled until those details come back.
    rig.Click(0);
    ASSERT_FALSE(list->isEnabled()) << "the old report's details are asked for";
    // New is released first, so the alert's fetch returns while the window's own request is still
    // pending.
    rig.Stall(NewReport, false);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto& calls = rig.Notifications.Calls();
        return !calls.empty() && !HintImage(calls.back().Hints).isNull();
    }, 10000)) << "the alert's details arrived";
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.DetailRequests(OldReport) == 1; }, 10000));
    QTest::qWait(100);
    EXPECT_FALSE(list->isEnabled()) << "the window's own request is still on its way";

    rig.Stall(OldReport, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->isEnabled(); }, 5000));
    // New was fetched only once: the alert's result was not requested a second time.
    EXPECT_EQ(rig.DetailRequests(NewReport), 1);
}

// Invoking the notification's default action must select New, bring the minimized window to the
// front, set the title and draw New's map.
TEST_F(AlertsWindow, ShowActionSelectsAndShowsTheReportInFront)
{
    TAlertsRig rig;
    ASSERT_TRUE(rig.Serve());
    rig.AlertWithMap();
    rig.Form->Ui().ListView1->setCurrentRow(0);
    // Minimizing first means the action must undo it for isMinimized to read false.
    rig.Form->showMinimized();
    rig.Notifications.Invoke(rig.Notifications.Calls().front().Id, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.CurrentJson() == NewReport; }, 5000));
    EXPECT_TRUE(rig.Form->isVisible());
    EXPECT_FALSE(rig.Form->isMinimized());
    EXPECT_EQ(rig.Form->Ui().TitleLabel->text(), QStringLiteral("震源・震度情報"));
    EXPECT_FALSE(rig.Form->Ui().PaintBox1->Blank());
}

// The copy-map action puts a map on the clipboard without drawing it in the window. Selecting the
// report and using MenuItem1 of the map's copy menu must then give the same pixels.
TEST_F(AlertsWindow, CopyMapActionCopiesWhatTheBestFitCopyGives)
{
    TAlertsRig rig;
    ASSERT_TRUE(rig.Serve());
    rig.AlertWithMap();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    rig.Notifications.Invoke(rig.Notifications.Calls().front().Id, QStringLiteral("copy-map"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clipboard->image().isNull(); }, 5000));
    const QImage copied = clipboard->image();
    // The window still shows no map, so the clipboard image was composed apart from PaintBox1.
    EXPECT_TRUE(rig.Form->Ui().PaintBox1->Blank());

    QListWidget* list = rig.Form->Ui().ListView1;
    // The same click that Click(1) performs, on the row whose map the window then draws.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.Form->Ui().PaintBox1->Blank(); }, 10000));
    clipboard->clear();
    rig.Form->Ui().PaintBox1->CopyMenu().MenuItem1->trigger();
    EXPECT_TRUE(SameImage(copied, clipboard->image()));
}

// Serve is not called, so nothing on the bus answers. Across two alerting polls the log must gain
// exactly one notify failure line, and the window must still list and select Later.
TEST_F(AlertsWindow, WithoutANotificationServerOneLogLineAndTheViewerGoesOn)
{
    TAlertsRig rig;
    rig.Open();
    rig.Poll(List({New, Old}), 2);
    rig.Poll(List({Later, New, Old}), 3);
    QTest::qWait(300);
    // The second failure must not add another line under the same tag.
    EXPECT_EQ(rig.FileText(QStringLiteral("Tavrel.log")).count(QStringLiteral(":TNotifier.Notify-")), 1)
        << rig.FileText(QStringLiteral("Tavrel.log")).toStdString();
    EXPECT_EQ(rig.CurrentJson(), LaterReport);
}

TEST_F(AlertsWindow, NotifySettingsAreReadWithTheOthersAndWrittenAtClose)
{
    struct Case {
        const char* Name;
        QByteArray Section;
        bool Alerts;
        QString Written;  // a line the close writes
        int BadValueLines;  // "TMainForm.LoadSettings" lines
    };
    // Each case writes a [Notify] section, polls New, checks whether an alert came, closes the
    // window and reads back the file. An unreadable threshold adds one LoadSettings line and falls
    // back to 3. A threshold of 6- lies above New's 5+, and Enabled=0 switches alerts off, so both
    // of those stay silent.
    const Case cases[] = {
        {"no section: the defaults", "", true, QStringLiteral("MinIntensity=3"), 0},
        {"unreadable threshold: its default", "MinIntensity=abc\r\n", true, QStringLiteral("MinIntensity=3"), 1},
        {"threshold above the report", "MinIntensity=6-\r\n", false, QStringLiteral("MinIntensity=6-"), 0},
        {"switched off", "Enabled=0\r\n", false, QStringLiteral("Enabled=0"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TAlertsRig rig;
        ASSERT_TRUE(rig.Serve());
        // The section header is always written; in the first case the section under it is empty.
        rig.WriteSettingsFile("[Notify]\r\n" + c.Section);
        rig.Open();
        rig.Poll(List({New, Old}), 2);
        if (c.Alerts)
            EXPECT_TRUE(rig.WaitForCalls(1));
        else
            QTest::qWait(500);
        EXPECT_EQ(!rig.Notifications.Calls().empty(), c.Alerts);
        // Closing the window writes the settings file.
        rig.Form->close();
        const QString ini = rig.FileText(QStringLiteral("Tavrel.ini"));
        EXPECT_TRUE(ini.contains(QStringLiteral("[Notify]\r\n")));
        EXPECT_TRUE(ini.contains(c.Written + QStringLiteral("\r\n"))) << ini.toStdString();
        // All six keys are written back, whatever was read.
        for (const char* key : {"Enabled=", "MinIntensity=", "Areas=", "Sound=", "Raise=", "Command="})
            EXPECT_TRUE(ini.contains(QString::fromLatin1(key))) << key;
        EXPECT_EQ(rig.FileText(QStringLiteral("Tavrel.log")).count(QStringLiteral(":TMainForm.LoadSettings-")),
                  c.BadValueLines);
    }
}

}  // namespace
