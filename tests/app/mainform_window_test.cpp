// The real window against a feed over HTTPS on 127.0.0.1.

#include "app/fillrect.h"
#include "app/mainform.h"
#include "app/mainformui.h"
#include "app/reportitemdelegate.h"
#include "app/reportlist.h"
#include "app/switch.h"
#include "core/log.h"
#include "feed/jmaaccess.h"
#include "feedserver.h"
#include "servercert.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <QTreeWidget>
#include <QScreen>
#include <QSpinBox>

#include <mutex>

namespace {

// Names of the three detail documents that SetUp puts on the server. The server's DetailRequests
// counts fetches by these names, so the tests can tell which reports had their details fetched.
const QString UpdateNotice = QStringLiteral("20260728203023_20260728162718_VXSE61_0.json");
const QString Epicentre = QStringLiteral("20260728163148_20260728162718_VXSE5k_1.json");
const QString EarlyIntensity = QStringLiteral("20260728162848_20260728162718_VXSE51_0.json");
// Fill colours of AccessLED. The tests wait for Green while an access to the server is under way,
// and for Silver once it has ended.
const QColor Green(0x00, 0x80, 0x00);
const QColor Silver(0xC0, 0xC0, 0xC0);

// A missing file fails the current test, but an empty array is still returned, so the caller goes
// on with an empty body.
QByteArray ReadTestData(const QString& Name)
{
    QFile file(QStringLiteral(TAVREL_TEST_DATA "/") + Name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name.toStdString();
    return file.readAll();
}

// Each test gets a fresh temporary folder, a certificate made in it, and a server whose list body
// can be swapped while it runs. Open then builds the window against that server.
class MainFormWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected texts are Japanese, so the locale is set before any window is built.
        // TearDown puts back the C locale so that later tests don't inherit it.
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        ASSERT_TRUE(FFolder.isValid());
        // The certificate files are written into the temporary folder. Its CA file is passed to
        // the window through the options so that the window accepts the server's certificate.
        const TServerCert cert = MakeServerCert(FFolder.path());
        FCaFile = cert.CaFile;
        FList = ReadTestData(QStringLiteral("list_kumamoto.json"));
        // The server calls this for each list request. It reads FList under FLock because the
        // status-bar test swaps the body under the same lock while the window is polling.
        FServer = std::make_unique<TFeedServer>(cert, [this](int) {
            std::lock_guard lock(FLock);
            return FList;
        });
        for (const QString& name : {UpdateNotice, Epicentre, EarlyIntensity})
            FServer->AddDocument(name, ReadTestData(name));
    }

    void TearDown() override
    {
        // The window goes first, so its polling stops before the server it talks to is destroyed.
        Form.reset();
        FServer.reset();
        QLocale::setDefault(QLocale::c());
    }

    // AutoDetails sets Switch1. When it is on, the newest report's details are fetched and shown
    // as it arrives; when it is off, the newest report is only selected. DetailTimeoutMs is passed
    // straight to the window; the stall tests pass 400 so that the list comes back within their
    // waits.
    void Open(bool AutoDetails = true, int DetailTimeoutMs = 10000)
    {
        TMainFormOptions options;
        options.Endpoint = FServer->BaseUrl();
        options.CaFile = FCaFile;
        options.Folder = FFolder.path();
        options.DetailTimeoutMs = DetailTimeoutMs;
        // With a 300-second interval the timer doesn't poll during a test, so every poll after the
        // first one comes from a button press.
        options.AccessIntervalSec = 300;
        // Tests may lower FSaveDelayMs before calling Open, as the settings-save test does with
        // 50.
        options.SettingsSaveDelayMs = FSaveDelayMs;
        Form = std::make_unique<TMainForm>(options);
        Form->Ui().Switch1->setChecked(AutoDetails);
        Form->show();
    }

    // Gives up after ten seconds. The list must hold exactly Count rows, so a list that grows past
    // Count also returns false.
    bool WaitForReports(int Count)
    {
        return QTest::qWaitFor([&] { return Form->Ui().ListView1->count() == Count; }, 10000);
    }

    // The indicator goes out while the feed thread still ends its access: a poll-now pressed
    // in that moment belongs to the access that ends. The short wait lets the thread settle,
    // so that a press after it asks for a poll of its own.
    bool WaitForAccessEnd()
    {
        const bool ended = QTest::qWaitFor([&] { return Form->Ui().AccessLED->Fill() == Silver; }, 10000);
        QTest::qWait(100);
        return ended;
    }

    // Clicks the centre of the row's rectangle in the viewport, so the selection goes through the
    // list's own mouse handling, as a user's click would, and not through setting currentRow.
    void Click(int Row)
    {
        QListWidget* list = Form->Ui().ListView1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(Row)).center());
    }

    // Open reads this file, so it must be written before Open is called.
    void WriteSettingsFile(const QByteArray& Text)
    {
        QFile file(FFolder.filePath(QStringLiteral("Tavrel.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
    }

    // Gives an empty string when the file doesn't exist yet. The save-delay test relies on this to
    // show that nothing was written.
    QString SettingsFile() const
    {
        QFile file(FFolder.filePath(QStringLiteral("Tavrel.ini")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Column 0 of StringGrid1 holds the captions and column 1 the values, as the checks read them.
    QString Cell(int Row, int Column) const { return Form->Ui().StringGrid1->item(Row, Column)->text(); }

    QTemporaryDir FFolder;
    QString FCaFile;
    std::mutex FLock;
    // The body returned for every list request. It is shared with the server through the lambda in
    // SetUp and guarded by FLock.
    QByteArray FList;
    std::unique_ptr<TFeedServer> FServer;
    int FSaveDelayMs = SettingsSaveDelay;
    std::unique_ptr<TMainForm> Form;
};

// The three reports are listed oldest first and the newest ends up selected. With the switch on,
// only the selected report's details are fetched: one request for UpdateNotice and none for the
// other two.
TEST_F(MainFormWindow, ReportsArriveOldestFirstAndOnlyTheNewestIsShown)
{
    Open();
    ASSERT_TRUE(WaitForReports(3));
    QListWidget* list = Form->Ui().ListView1;
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("07/28 16:27:00"));
    EXPECT_EQ(list->item(0)->data(ReportDetailRole).toString(), QStringLiteral("震度速報"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("07/28 16:27 熊本県熊本地方"));
    EXPECT_EQ(list->item(1)->data(ReportDetailRole).toString(), QStringLiteral("M7.1  32.6N 130.7E  10km"));
    EXPECT_EQ(list->item(2)->data(ReportDetailRole).toString(), QStringLiteral("顕著な地震の震源要素更新のお知らせ"));
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(list->item(row)->icon().isNull()) << "the picture of row " << row;
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(Form->Ui().TitleLabel->text(), QStringLiteral("顕著な地震の震源要素更新のお知らせ"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("熊本県熊本地方 (741)"));

    // The list stays disabled while details are loading, and Label7 shows the selected position
    // out of the count. Waiting for both states means the detail fetch has finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isEnabled() && Form->Ui().Label7->text() == QStringLiteral("3 / 3"); }, 10000));
    EXPECT_EQ(FServer->DetailRequests(UpdateNotice), 1);
    EXPECT_EQ(FServer->DetailRequests(Epicentre), 0);
    EXPECT_EQ(FServer->DetailRequests(EarlyIntensity), 0);
    // Edit1 is built from the base URL, the fixed data path and the document name.
    EXPECT_EQ(Form->Ui().Edit1->text(), QStringLiteral("URL: ") + FServer->BaseUrl() + QStringLiteral("/bosai/quake/data/") + UpdateNotice);
    EXPECT_EQ(Form->Ui().Edit1->cursorPosition(), 0) << "the address shows from its beginning";
    EXPECT_FALSE(Form->Ui().Memo1->toPlainText().isEmpty()) << "the headline of the update notice";
}

// Hidden into the tray before its first frame, the window still polls (and so alerts).
TEST_F(MainFormWindow, AWindowHiddenBeforeItsFirstFrameStillPolls)
{
    Open();
    Form->hide();
    EXPECT_TRUE(WaitForReports(3));
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(MainFormWindow, WithTheSwitchOffNewReportsAreSelectedButNotShown)
{
    // With the switch off, the newest report is selected but nothing is shown: the title and the
    // grid stay empty and the list stays enabled.
    Open(false);
    ASSERT_TRUE(WaitForReports(3));
    ASSERT_TRUE(WaitForAccessEnd());
    EXPECT_EQ(Form->Ui().ListView1->currentRow(), 2);
    EXPECT_TRUE(Form->Ui().TitleLabel->text().isEmpty());
    EXPECT_TRUE(Cell(0, 1).isEmpty());
    EXPECT_TRUE(Form->Ui().ListView1->isEnabled());
    EXPECT_EQ(Form->Ui().Label7->text(), QStringLiteral("3 / 3"));
    // The wait gives a detail request time to reach the server, so a count of zero shows that no
    // request was made, not only that none had arrived yet.
    QTest::qWait(300);
    EXPECT_EQ(FServer->DetailRequests(UpdateNotice), 0);

    // the count follows a selection moved by key, with no news from the feed
    QTest::keyClick(Form->Ui().ListView1, Qt::Key_Up);
    // Key_Up moves the selection from row 2 to row 1, so the count reads "2 / 3".
    EXPECT_EQ(Form->Ui().Label7->text(), QStringLiteral("2 / 3"));
}

TEST_F(MainFormWindow, ClickingAReportFetchesItsDetailsOnce)
{
    Open(false);
    ASSERT_TRUE(WaitForReports(3));
    ASSERT_TRUE(WaitForAccessEnd());

    Click(1);
    // Straight after the click, before any reply, the list is disabled and the grid already holds
    // the summary's time for the clicked report.
    EXPECT_FALSE(Form->Ui().ListView1->isEnabled());
    EXPECT_EQ(Form->Ui().Label7->text(), QStringLiteral("2 / 3"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("2026/07/28 16:27"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Ui().ListView1->isEnabled(); }, 10000));
    EXPECT_EQ(FServer->DetailRequests(Epicentre), 1);
    EXPECT_GT(Form->Ui().TreeView1->topLevelItemCount(), 0);

    Click(1);
    EXPECT_TRUE(Form->Ui().ListView1->isEnabled()) << "details already read are shown at once";
    EXPECT_GT(Form->Ui().TreeView1->topLevelItemCount(), 0);
    // The pause gives a second request time to reach the server before the count is checked again.
    QTest::qWait(300);
    EXPECT_EQ(FServer->DetailRequests(Epicentre), 1);
}

TEST_F(MainFormWindow, ARequestThatNeverReturnsGivesTheListBackAndIsNotRepeated)
{
    Open(false, 400);
    ASSERT_TRUE(WaitForReports(3));
    ASSERT_TRUE(WaitForAccessEnd());
    // From here the server holds requests without answering, as the checks below depend on.
    FServer->SetStall(true);

    Click(1);
    EXPECT_FALSE(Form->Ui().ListView1->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Ui().AccessLED->Fill() == Green; }, 10000));
    // Five seconds is far longer than the 400 ms detail timeout, so the list must come back
    // through the timeout while the indicator still shows the stalled access.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Ui().ListView1->isEnabled(); }, 5000));
    EXPECT_EQ(Form->Ui().AccessLED->Fill(), Green) << "the request is still stalled";

    Click(1);
    EXPECT_TRUE(Form->Ui().ListView1->isEnabled()) << "an outstanding request is not asked again";
    // DetailRequestList holds no entry, so the second click queued nothing for the report whose
    // request is still out.
    EXPECT_EQ(RecCount(Form->DetailRequestList.get()), 0);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("熊本県熊本地方 (741)")) << "the summary is shown meanwhile";

    // Closing and destroying the window are timed together while the server still holds the
    // request.
    QElapsedTimer closing;
    closing.start();
    Form->close();
    Form.reset();
    EXPECT_LT(closing.elapsed(), 1000) << "closing must not wait for the stalled request";
}

TEST_F(MainFormWindow, LateDetailsDoNotReplaceTheReportChosenMeanwhile)
{
    Open(false, 400);
    ASSERT_TRUE(WaitForReports(3));
    ASSERT_TRUE(WaitForAccessEnd());
    // The tree of row 0 is loaded first, so the test can tell whether the late reply for row 1
    // replaced it.
    Click(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Ui().ListView1->isEnabled(); }, 10000));
    ASSERT_EQ(Form->Ui().TreeView1->topLevelItemCount(), 7);

    FServer->SetStall(true);
    Click(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Ui().AccessLED->Fill() == Green; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Ui().ListView1->isEnabled(); }, 5000));
    Click(0);
    FServer->SetStall(false);
    ASSERT_TRUE(WaitForAccessEnd());
    // The pause lets the late reply for row 1 be handled before the checks.
    QTest::qWait(400);

    EXPECT_EQ(Form->Ui().TitleLabel->text(), QStringLiteral("震度速報"));
    EXPECT_EQ(Form->Ui().TreeView1->topLevelItemCount(), 7) << "still the tree of the early intensity report";
    Click(1);
    // The tree of 19 items appears with no new request; the count of one shows that it comes from
    // the reply that came late.
    EXPECT_EQ(Form->Ui().TreeView1->topLevelItemCount(), 19) << "the late details were kept for their report";
    EXPECT_EQ(FServer->DetailRequests(Epicentre), 1);
}

// Both buttons ask for a poll while the first access is held by the server. The list count goes
// from 1 to 2 and is still 2 after half a second, so the two presses gave only one poll.
TEST_F(MainFormWindow, PollNowTwiceGivesOnePollAndTheIndicatorLightsMeanwhile)
{
    Open(false);
    ASSERT_TRUE(WaitForReports(3));
    ASSERT_TRUE(WaitForAccessEnd());
    ASSERT_EQ(FServer->ListRequests(), 1);

    FServer->SetStall(true);
    Form->Ui().SpeedButton2->click();
    Form->Ui().SpeedButton5->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Ui().AccessLED->Fill() == Green; }, 10000));
    FServer->SetStall(false);
    ASSERT_TRUE(WaitForAccessEnd());
    EXPECT_EQ(FServer->ListRequests(), 2);
    // The wait is long enough for a second, queued poll to reach the server if there were one.
    QTest::qWait(500);
    EXPECT_EQ(FServer->ListRequests(), 2);
    EXPECT_EQ(Form->Ui().ListView1->count(), 3) << "a list without news adds nothing";
}

TEST_F(MainFormWindow, TheSearchBoxFiltersAndItsToggleEmptiesIt)
{
    Open(false);
    ASSERT_TRUE(WaitForReports(3));
    EXPECT_FALSE(Form->Ui().SearchBox->isVisible());
    // SpeedButton1 toggles the search box; a second click hides it.
    Form->Ui().SpeedButton1->click();
    ASSERT_TRUE(Form->Ui().SearchBox->isVisible());
    EXPECT_TRUE(Form->Ui().SearchBox->isClearButtonEnabled());
    // Rows that don't match are hidden, not removed. Only the middle row, whose text holds the
    // place name, stays visible.
    Form->Ui().SearchBox->setText(QStringLiteral("熊本"));
    EXPECT_TRUE(Form->Ui().ListView1->item(0)->isHidden());
    EXPECT_FALSE(Form->Ui().ListView1->item(1)->isHidden());
    EXPECT_TRUE(Form->Ui().ListView1->item(2)->isHidden());

    Form->Ui().SpeedButton1->click();
    EXPECT_FALSE(Form->Ui().SearchBox->isVisible());
    // Hiding the box empties its text, which unhides every row again.
    EXPECT_TRUE(Form->Ui().SearchBox->text().isEmpty());
    EXPECT_FALSE(Form->Ui().ListView1->item(0)->isHidden());
}

TEST_F(MainFormWindow, ShowingAReportEmptiesWhatShowedTheLastOne)
{
    Open(false);
    // A record built by hand is shown straight through ShowItem, with no feed, so this test needs
    // no report from the server.
    TJmaRec others;
    others.ReportType = rtOthers;
    others.Title = QStringLiteral("南海トラフ地震関連解説情報");
    others.ReportTime = QDateTime(QDate(2023, 12, 7), QTime(17, 0), QTimeZone::utc());
    // Stale content is put in each view so the checks below can show that ShowItem clears all of
    // them.
    Form->Ui().CommentBox->setText(QStringLiteral("old comment"));
    Form->Ui().Memo1->setPlainText(QStringLiteral("old text"));
    Form->Ui().TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("old item")}));

    Form->ShowItem(others);
    EXPECT_TRUE(Form->Ui().CommentBox->text().isEmpty());
    EXPECT_TRUE(Form->Ui().Memo1->toPlainText().isEmpty());
    EXPECT_EQ(Form->Ui().TreeView1->topLevelItemCount(), 0);
    // A report of type rtOthers selects TabItem1, and the first grid row gets the caption for the
    // announcement time.
    EXPECT_EQ(Form->Ui().TabControl1->currentWidget(), Form->Ui().TabItem1);
    EXPECT_EQ(Cell(0, 0), QStringLiteral("発表日時"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("2023/12/07 17:00"));

    TJmaRec quake;
    quake.Title = ReportTitles[rtEpicenterOnly];
    quake.ReportType = rtEpicenterOnly;
    // A record of type rtEpicenterOnly changes the first grid caption and selects TabItem2. The
    // title comes from the record's Title.
    Form->ShowItem(quake);
    EXPECT_EQ(Cell(0, 0), QStringLiteral("発生日時"));
    EXPECT_EQ(Form->Ui().TabControl1->currentWidget(), Form->Ui().TabItem2);
    EXPECT_EQ(Form->Ui().TitleLabel->text(), ReportTitles[rtEpicenterOnly]);
}

TEST_F(MainFormWindow, ClosingSavesTheSettingsAndLogsStartAndEnd)
{
    QFile old(FFolder.filePath(QStringLiteral("Tavrel.ini")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The colour is written as $AARRGGBB: $FF112233 reads back as opaque 0x11, 0x22, 0x33, as the
    // Rectangle1 check confirms.
    old.write("[Form]\r\nTitleColor=$FF112233\r\n");
    old.close();
    Open(false);
    ASSERT_TRUE(WaitForReports(3));
    EXPECT_EQ(Form->Ui().Rectangle1->Fill(), QColor(0x11, 0x22, 0x33));
    Form->close();
    Form.reset();

    QFile ini(FFolder.filePath(QStringLiteral("Tavrel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The file uses CRLF line ends, and empty pieces are dropped. Keys are the text before the
    // first '='; section headers have no '=', so they are skipped.
    const QStringList lines = QString::fromUtf8(ini.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList keys;
    for (const QString& line : lines) {
        if (line.contains(u'='))
            keys << line.section(u'=', 0, 0);
    }
    // The saved file must hold exactly 24 keys. On failure, the keys found are printed.
    EXPECT_EQ(keys.size(), 24) << keys.join(u' ').toStdString();
    EXPECT_TRUE(keys.contains(QStringLiteral("MainLeft")));
    EXPECT_TRUE(keys.contains(QStringLiteral("KenkyoBlend")));
    EXPECT_TRUE(keys.contains(QStringLiteral("MinIntensity")));
    // A value read at start comes back out unchanged in the same text form.
    EXPECT_TRUE(lines.contains(QStringLiteral("TitleColor=$FF112233")));

    QFile log(FFolder.filePath(QStringLiteral("Tavrel.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral(":Tavrel-Start\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(":Tavrel-Terminate\r\n")));
    // The start entry must come before the terminate entry in the log.
    EXPECT_LT(text.indexOf(QStringLiteral("Tavrel-Start")), text.indexOf(QStringLiteral("Tavrel-Terminate")));
}

TEST_F(MainFormWindow, ARestoredPositionNoScreenShowsMovesOntoThePrimaryScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint saved;
        bool kept;
    };
    // One position is kept as it is. The other two are off the available area: far right of it,
    // and 500 pixels above its top edge.
    const Case cases[] = {
        {"on the screen", area.topLeft() + QPoint(30, 40), true},
        {"on a monitor that is gone", area.topRight() + QPoint(2000, 0), false},
        {"above the top edge", area.topLeft() + QPoint(30, -500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is rewritten for each case because closing the previous case's window saves its
        // own position over it.
        WriteSettingsFile(QStringLiteral("[Form]\r\nMainLeft=%1\r\nMainTop=%2\r\n").arg(c.saved.x()).arg(c.saved.y()).toUtf8());
        Open(false);
        if (c.kept) {
            EXPECT_EQ(Form->pos(), c.saved);
        } else {
            // The check only needs a 100 by 28 rectangle at the window's position to lie inside
            // the available area, not the whole window.
            EXPECT_TRUE(area.contains(QRect(Form->pos(), QSize(100, 28)))) << Form->x() << "," << Form->y();
        }
        Form->close();
        Form.reset();
    }
}

TEST_F(MainFormWindow, SettingsAreWrittenSoonAfterTheWindowStopsMoving)
{
    FSaveDelayMs = 50;
    Open(false);
    ASSERT_TRUE(WaitForReports(3));
    // Four times the delay, here 200 ms, is enough for any pending save to have fired. The file
    // still being absent shows that a plain start schedules none.
    QTest::qWait(4 * FSaveDelayMs);
    EXPECT_TRUE(SettingsFile().isEmpty()) << "a start that moves nothing writes nothing";
    const QPoint target = Form->pos() + QPoint(7, 9);
    Form->move(target);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QString text = SettingsFile();
        return text.contains(QStringLiteral("MainLeft=%1\r\n").arg(target.x()))
               && text.contains(QStringLiteral("MainTop=%1\r\n").arg(target.y()));
    }, 5000)) << SettingsFile().toStdString();
    // the window goes on, and its close still writes the file
    Form->move(target + QPoint(5, 0));
    // The file is read straight after close, with no wait, so close must write the settings itself
    // and not leave the newest move to the delayed save.
    Form->close();
    EXPECT_TRUE(SettingsFile().contains(QStringLiteral("MainLeft=%1\r\n").arg(target.x() + 5)));
}

TEST_F(MainFormWindow, TheStatusBarFollowsTheFeedThroughFailureAndRecovery)
{
    Open(false);
    QLabel* status = Form->Ui().FeedStatus;
    ASSERT_TRUE(WaitForReports(3));
    // A successful poll puts a "last fetched" prefix in the status bar and leaves its tooltip
    // empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->text().startsWith(QStringLiteral("最終取得 ")); }, 10000))
        << status->text().toStdString();
    EXPECT_TRUE(status->toolTip().isEmpty());
    ASSERT_TRUE(WaitForAccessEnd());

    // Swaps the list body under FLock, presses SpeedButton5 to poll, waits until the server has
    // counted a new list request, and then waits for that access to end.
    const auto pollWith = [&](const QByteArray& Body) {
        {
            std::lock_guard lock(FLock);
            FList = Body;
        }
        const int requests = FServer->ListRequests();
        Form->Ui().SpeedButton5->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return FServer->ListRequests() > requests; }, 10000));
        EXPECT_TRUE(WaitForAccessEnd());
    };
    // The good body is kept so that the last step can restore it.
    const QByteArray list = FList;
    pollWith("{\"not\": \"a list\"}");
    // A failure shows its start time as hh:mm:ss, and the tooltip is no longer empty.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^取得失敗 \\d\\d:\\d\\d:\\d\\d から$")).match(status->text()).hasMatch())
        << status->text().toStdString();
    EXPECT_FALSE(status->toolTip().isEmpty());
    const QString failedSince = status->text();

    // a second failure keeps the time the failing began
    QTest::qWait(1100);
    pollWith("[");
    EXPECT_EQ(status->text(), failedSince);

    pollWith(list);
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("最終取得 "))) << status->text().toStdString();
    EXPECT_TRUE(status->toolTip().isEmpty());
    // The restored body holds the same three reports, so recovery adds no row.
    EXPECT_EQ(Form->Ui().ListView1->count(), 3);
}

// The box shows the interval the feed really polls at, however the window was started, and
// what the user then chooses reaches the feed.
TEST(MainFormInterval, TheBoxShowsTheIntervalTheFeedUses)
{
    // Each case gives the starting interval and the range the box should have. The box's lower
    // bound is 30, or the start value if that is lower: 2 gives a minimum of 2. The upper bound is
    // MaxAccessInterval, or the start value if that is higher: 600 gives a maximum of 600.
    const struct {
        const char* what;
        int seconds;
        int lowest;  // the box's range
        int longest;
    } cases[] = {
        {"the program's interval", DefaultAccessInterval, 30, MaxAccessInterval},
        {"another interval in the range", 60, 30, MaxAccessInterval},
        {"shorter than the range, as the demo", 2, 2, MaxAccessInterval},
        {"longer than the range", 600, 30, 600},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMainFormOptions options;
        options.Folder = folder.path();
        options.AccessIntervalSec = c.seconds;
        // The window is never shown and is destroyed at the end of each iteration. The
        // AccessInterval it sets is global and outlives it.
        TMainForm form(options);
        QSpinBox* box = form.Ui().SpinBox1;
        EXPECT_EQ(box->value(), c.seconds);
        EXPECT_EQ(AccessInterval.load(), c.seconds);
        EXPECT_EQ(box->minimum(), c.lowest);
        EXPECT_EQ(box->maximum(), c.longest);
        // Changing the box writes the new value straight to the global AccessInterval that the
        // feed reads.
        box->setValue(120);
        EXPECT_EQ(AccessInterval.load(), 120);
    }
    // The global is put back to its default so that later tests start from the program's interval.
    AccessInterval = DefaultAccessInterval;
}

}  // namespace
