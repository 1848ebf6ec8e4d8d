#include "alert/alerter.h"

#include "fakecanberra.h"
#include "fakenotifications.h"
#include "privatebus.h"
#include "testlog.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

namespace {

TJmaRec Report(const char* Json, const char* Eid, const char* Maxi)
{
    TJmaRec rec;
    rec.ReportType = rtIntensityOnly;
    rec.Title = QStringLiteral("震度速報");
    rec.Json = QString::fromUtf8(Json);
    rec.ID = QString::fromUtf8(Eid);
    rec.MaxIntesity = QString::fromUtf8(Maxi);
    rec.OccurTime = QDateTime(QDate(2024, 1, 1), QTime(16, 10), QTimeZone::utc());
    return rec;
}

// The full report that follows an early one: epicentre, magnitude, depth.
TJmaRec FullReport(const char* Json, const char* Eid, const char* Maxi)
{
    TJmaRec rec = Report(Json, Eid, Maxi);
    rec.ReportType = rtNormal;
    rec.Title = QStringLiteral("震源・震度情報");
    rec.EpicenterName = QStringLiteral("能登半島沖");
    rec.Epicenter = {137.3f, 37.5f};
    rec.Depth = QStringLiteral("10km");
    rec.Magnitude = 7.6f;
    return rec;
}

class AlerterTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        StartFreshLog(FFolder.path());
        ASSERT_TRUE(FBus.IsUp());
        ASSERT_TRUE(FServer.Serve(FBus.Connect(QStringLiteral("server"))));
    }
    // Sound off unless asked; asked, it goes to a driver that is not there.
    std::unique_ptr<TAlerter> MakeAlerter(bool Sound = false)
    {
        TNotifySettings settings;
        settings.Sound = Sound;
        TAlertOutlets outlets;
        outlets.Bus = FBus.Connect(QStringLiteral("client"));
        outlets.SoundDriver = QStringLiteral("no-such-driver");
        return std::make_unique<TAlerter>(settings, outlets);
    }
    bool WaitCalls(std::size_t Count)
    {
        return QTest::qWaitFor([&] { return FServer.Calls().size() >= Count; }, 5000);
    }

    QTemporaryDir FFolder;
    TPrivateBus FBus;
    TFakeNotifications FServer;
};

TEST_F(AlerterTest, TheBacklogIsSilent)
{
    auto alerter = MakeAlerter();
    EXPECT_FALSE(alerter->TakeReport(Report("old.json", "old", "7"), true));
    EXPECT_TRUE(alerter->TakeReport(Report("new.json", "new", "3"), false));
    ASSERT_TRUE(WaitCalls(1));
    QTest::qWait(200);
    ASSERT_EQ(FServer.Calls().size(), 1u);
    EXPECT_EQ(FServer.Calls()[0].Summary, QStringLiteral("震度3 震度速報"));
}

TEST_F(AlerterTest, ANewStrongQuakeGivesOneCriticalNotificationAndLaterReportsReplaceIt)
{
    auto alerter = MakeAlerter();
    QSignalSpy raised(alerter.get(), &TAlerter::RaiseRequested);
    EXPECT_TRUE(alerter->TakeReport(Report("a1.json", "a", "5+"), false));
    ASSERT_TRUE(WaitCalls(1));
    const auto first = FServer.Calls()[0];
    EXPECT_EQ(first.Summary, QStringLiteral("震度5強 震度速報"));
    EXPECT_EQ(first.Hints.value(QStringLiteral("urgency")).toInt(), 2);
    EXPECT_EQ(first.Actions, (QStringList{QStringLiteral("default"), QStringLiteral("表示"), QStringLiteral("copy-map"),
                                          QStringLiteral("地図をコピー")}));
    EXPECT_EQ(raised.size(), 1);

    // The full report adds the epicentre and the magnitude, the details the map. Updates
    // given while the server has not answered yet may be folded into one call.
    const TJmaRec full = FullReport("a2.json", "a", "5+");
    EXPECT_TRUE(alerter->TakeReport(full, false));
    QImage map(200, 100, QImage::Format_ARGB32);
    map.fill(0xFF00FF00);
    alerter->TakeDetails(full, [&] { return map; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !HintImage(FServer.Calls().back().Hints).isNull(); }, 5000));
    const auto& calls = FServer.Calls();
    for (std::size_t i = 1; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].ReplacesId, first.Id);
        EXPECT_EQ(calls[i].Summary, QStringLiteral("震度5強 能登半島沖"));
        EXPECT_TRUE(calls[i].Body.contains(QStringLiteral("M7.6")));
    }
    EXPECT_EQ(HintImage(calls.back().Hints).size(), QSize(200, 100));
    EXPECT_EQ(raised.size(), 1);  // no rise, no second raise

    // Details shown again, or those of an earlier report of it, leave the notification be.
    // Nor is their map composed again.
    const std::size_t shown = calls.size();
    int composed = 0;
    const auto compose = [&] {
        ++composed;
        return map;
    };
    alerter->TakeDetails(full, compose);
    alerter->TakeDetails(Report("a1.json", "a", "5+"), compose);
    QTest::qWait(200);
    EXPECT_EQ(FServer.Calls().size(), shown);
    EXPECT_EQ(composed, 0);

    // Another earthquake gets a notification of its own.
    const std::size_t before = FServer.Calls().size();
    alerter->TakeReport(Report("b1.json", "b", "3"), false);
    ASSERT_TRUE(WaitCalls(before + 1));
    EXPECT_EQ(FServer.Calls().back().ReplacesId, 0u);
    EXPECT_EQ(FServer.Calls().back().Hints.value(QStringLiteral("urgency")).toInt(), 1);
}

TEST_F(AlerterTest, ActionsNameTheLatestReportOfTheirEarthquake)
{
    auto alerter = MakeAlerter();
    QSignalSpy shown(alerter.get(), &TAlerter::ShowRequested);
    QSignalSpy copied(alerter.get(), &TAlerter::CopyMapRequested);
    alerter->TakeReport(Report("a1.json", "a", "4"), false);
    alerter->TakeReport(FullReport("a2.json", "a", "4"), false);
    alerter->TakeReport(Report("b1.json", "b", "4"), false);
    // a2 waits for the answer to a1, so the server sees a1, b1, a2.
    ASSERT_TRUE(WaitCalls(3));
    ASSERT_EQ(FServer.Calls()[2].ReplacesId, FServer.Calls()[0].Id);
    QTest::qWait(200);
    FServer.Invoke(FServer.Calls()[0].Id, QStringLiteral("default"));
    FServer.Invoke(FServer.Calls()[1].Id, QStringLiteral("copy-map"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 1 && copied.size() == 1; }, 5000));
    EXPECT_EQ(shown[0][0].toString(), QStringLiteral("a2.json"));
    EXPECT_EQ(copied[0][0].toString(), QStringLiteral("b1.json"));
}

// The alerter remembers the earthquakes that reported last. A report of one of them updates
// its notification and keeps its map; one that reported before all of them starts afresh, and
// the actions of its old notification do nothing.
TEST_F(AlerterTest, OnlyTheEarthquakesThatReportedLastAreRemembered)
{
    constexpr std::size_t kept = TAlerter::KeptEarthquakes;
    struct TCase {
        const char* Name;
        std::size_t Others;  // earthquakes that report after the first one
        const char* OthersMaxi;  // "1" is below MinIntensity: they alert no one
        bool Merges;
    };
    const TCase cases[] = {
        {"the others fill what is kept", kept - 1, "1", true},
        {"one more pushes it out", kept, "1", false},
        {"many silent earthquakes", 3 * kept, "1", false},
        {"many alerting earthquakes", 2 * kept, "4", false},
    };
    QImage map(40, 20, QImage::Format_ARGB32);
    map.fill(0xFF00FF00);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto alerter = MakeAlerter();
        QSignalSpy shown(alerter.get(), &TAlerter::ShowRequested);
        const std::size_t before = FServer.Calls().size();
        const TJmaRec first = Report("a1.json", "a", "4");
        alerter->TakeReport(first, false);
        alerter->TakeDetails(first, [&] { return map; });
        ASSERT_TRUE(WaitCalls(before + 1));
        const uint firstId = FServer.Calls()[before].Id;
        for (std::size_t i = 0; i < c.Others; ++i) {
            const QByteArray eid = "other" + QByteArray::number(qulonglong(i));
            alerter->TakeReport(Report((eid + ".json").constData(), eid.constData(), c.OthersMaxi), false);
        }
        EXPECT_EQ(alerter->EarthquakeCount(), std::min(c.Others + 1, kept));

        alerter->TakeReport(FullReport("a2.json", "a", "4"), false);
        const auto full = [&] {
            const auto& calls = FServer.Calls();
            return std::ranges::find(calls.begin() + before, calls.end(), QStringLiteral("震度4 能登半島沖"),
                                     &TFakeNotifications::Call::Summary);
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return full() != FServer.Calls().end(); }, 5000));
        EXPECT_EQ(full()->ReplacesId, c.Merges ? firstId : 0u);
        EXPECT_EQ(HintImage(full()->Hints).isNull(), !c.Merges);
        EXPECT_EQ(alerter->EarthquakeCount(), std::min(c.Others + 1, kept));

        FServer.Invoke(firstId, QStringLiteral("default"));
        if (c.Merges) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 1; }, 5000));
            EXPECT_EQ(shown[0][0].toString(), QStringLiteral("a2.json"));
        } else {
            QTest::qWait(200);
            EXPECT_EQ(shown.size(), 0);
        }
    }
}

// The server plays no second sound where the program sounds itself or wants silence; where
// the program cannot play, it leaves the sound to the server, and says so once.
TEST_F(AlerterTest, TheSuppressSoundHintFollowsTheProgramsOwnSound)
{
    auto alerter = MakeAlerter(true);
    alerter->TakeReport(Report("a1.json", "a", "4"), false);
    alerter->TakeReport(Report("b1.json", "b", "4"), false);
    alerter->TakeReport(Report("b2.json", "b", "4"), false);  // no rise: silent update
    ASSERT_TRUE(WaitCalls(3));
    EXPECT_FALSE(FServer.Calls()[0].Hints.contains(QStringLiteral("suppress-sound")));
    EXPECT_FALSE(FServer.Calls()[1].Hints.contains(QStringLiteral("suppress-sound")));
    EXPECT_TRUE(FServer.Calls()[2].Hints.value(QStringLiteral("suppress-sound")).toBool());
    const QStringList log = LogEntries();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("TAlertSound.Play-"))) << log[0].toStdString();

    auto silent = MakeAlerter(false);
    silent->TakeReport(Report("c1.json", "c", "4"), false);
    ASSERT_TRUE(WaitCalls(4));
    EXPECT_TRUE(FServer.Calls()[3].Hints.value(QStringLiteral("suppress-sound")).toBool());
}

// A notification waits for its sound to know whether the server should sound, but not for a
// sound system that does not answer; the notifications after it keep their order.
TEST_F(AlerterTest, ASoundSystemThatDoesNotAnswerHoldsNoNotificationBack)
{
    TFakeCanberra::Reset();
    TNotifySettings settings;
    TAlertOutlets outlets;
    outlets.Bus = FBus.Connect(QStringLiteral("client"));
    outlets.SoundLibrary = TFakeCanberra::Library;
    outlets.SoundWait = std::chrono::milliseconds(100);
    TAlerter alerter(settings, outlets);
    alerter.TakeReport(Report("a1.json", "a", "4"), false);
    alerter.TakeReport(Report("a2.json", "a", "4"), false);  // no rise: no sound, waits in line
    ASSERT_TRUE(TFakeCanberra::WaitHeld());
    ASSERT_TRUE(WaitCalls(2));
    const auto& calls = FServer.Calls();
    EXPECT_FALSE(calls[0].Hints.contains(QStringLiteral("suppress-sound")));
    EXPECT_EQ(calls[1].ReplacesId, calls[0].Id);
    EXPECT_TRUE(calls[1].Hints.value(QStringLiteral("suppress-sound")).toBool());
    TFakeCanberra::Answer();
    ASSERT_TRUE(QTest::qWaitFor([] { return !TFakeCanberra::Played().empty(); }, 5000));
    EXPECT_TRUE(LogEntries().isEmpty());
}

TEST_F(AlerterTest, PausedAlertsNoOne)
{
    auto alerter = MakeAlerter();
    alerter->SetPaused(true);
    EXPECT_FALSE(alerter->TakeReport(Report("a1.json", "a", "7"), false));
    alerter->SetPaused(false);
    alerter->TakeReport(Report("b1.json", "b", "3"), false);
    ASSERT_TRUE(WaitCalls(1));
    QTest::qWait(200);
    ASSERT_EQ(FServer.Calls().size(), 1u);
    EXPECT_EQ(FServer.Calls()[0].Summary, QStringLiteral("震度3 震度速報"));
}

TEST_F(AlerterTest, WithoutANotificationServiceOneLineAndItGoesOn)
{
    TPrivateBus empty;
    ASSERT_TRUE(empty.IsUp());
    TAlertOutlets outlets;
    outlets.Bus = empty.Connect(QStringLiteral("lonely"));
    TNotifySettings settings;
    settings.Sound = false;
    TAlerter alerter(settings, outlets);
    QSignalSpy raised(&alerter, &TAlerter::RaiseRequested);
    EXPECT_TRUE(alerter.TakeReport(Report("a1.json", "a", "6-"), false));
    EXPECT_TRUE(alerter.TakeReport(Report("b1.json", "b", "6-"), false));
    ASSERT_TRUE(QTest::qWaitFor([] { return !LogEntries().isEmpty(); }, 5000));
    QTest::qWait(200);
    const QStringList log = LogEntries();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("TNotifier.Notify-")));
    EXPECT_EQ(raised.size(), 2);  // the window is still raised
}

}  // namespace
