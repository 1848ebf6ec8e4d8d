#include "feed/jmaaccess.h"

#include "core/log.h"
#include "httpsserver.h"
#include "rawtlsserver.h"
#include "testlog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Bounded wait for something another thread does.
template <typename Pred>
bool WaitUntil(Pred Done)
{
    for (int i = 0; i < 1000; ++i) {
        if (Done())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return Done();
}

// Stands in for the window's thread: runs posted functions one after the other.
class TWindowThread {
public:
    void Post(std::function<void()> Fn)
    {
        {
            std::lock_guard lock(FLock);
            FQueue.push_back(std::move(Fn));
        }
        FWake.notify_one();
    }
    std::thread::id Id() const { return FThread.get_id(); }

private:
    void Run(std::stop_token Stop)
    {
        for (;;) {
            std::unique_lock lock(FLock);
            if (!FWake.wait(lock, Stop, [this] { return !FQueue.empty(); }))
                return;
            auto fn = std::move(FQueue.front());
            FQueue.pop_front();
            lock.unlock();
            fn();
        }
    }

    std::mutex FLock;
    std::condition_variable_any FWake;
    std::deque<std::function<void()>> FQueue;
    std::jthread FThread{[this](std::stop_token Stop) { Run(std::move(Stop)); }};
};

// The agency's two paths on a local server: the list document the test sets, detail
// documents from the test data, and every path asked for, in order.
class TFeedServer {
public:
    explicit TFeedServer(const TTestPki& Pki)
        : FServer(Pki)
    {
        FServer.Http().Get(ListPath, [this](const httplib::Request& req, httplib::Response& res) {
            std::function<void()> during;
            {
                std::lock_guard lock(FLock);
                FPaths.push_back(req.path);
                ++FListRequests;
                FListHeaders.push_back({req.get_header_value("If-None-Match"), req.get_header_value("If-Modified-Since")});
                res.status = FListStatus;
                const std::string etag = "\"" + std::to_string(std::hash<std::string>{}(FList)) + "\"";
                if (FValidators) {
                    res.set_header("ETag", etag);
                    res.set_header("Last-Modified", "Mon, 15 Mar 2021 12:00:00 GMT");
                }
                if (FValidators && req.get_header_value("If-None-Match") == etag)
                    res.status = 304;
                else
                    res.set_content(FList, "application/json");
                during = FDuringList;
            }
            if (during)
                during();
        });
        FServer.Http().Get(R"(/bosai/quake/data/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(FLock);
                FPaths.push_back(req.path);
            }
            QFile file(QStringLiteral(TAVREL_TEST_DATA "/") + QString::fromStdString(req.matches[1].str()));
            if (!file.open(QIODevice::ReadOnly)) {
                res.status = 404;
                return;
            }
            res.set_content(file.readAll().toStdString(), "application/json");
        });
        FServer.Start();
    }
    TFeedEndpoint Endpoint(const TTestPki& Pki) const { return {FServer.BaseUrl(), Pki.CaFile}; }
    void SetList(const nlohmann::json& List, int Status = 200)
    {
        std::lock_guard lock(FLock);
        FList = List.dump();
        FListStatus = Status;
    }
    // Runs Fn inside the next list requests, while the poll is in flight.
    void DuringList(std::function<void()> Fn)
    {
        std::lock_guard lock(FLock);
        FDuringList = std::move(Fn);
    }
    int ListRequests() const
    {
        std::lock_guard lock(FLock);
        return FListRequests;
    }
    // Answers with an ETag and a Last-Modified, and with 304 when If-None-Match names the
    // list as it is.
    void SendValidators(bool On)
    {
        std::lock_guard lock(FLock);
        FValidators = On;
    }
    // If-None-Match and If-Modified-Since of every list request, in order.
    std::vector<std::pair<std::string, std::string>> ListHeaders() const
    {
        std::lock_guard lock(FLock);
        return FListHeaders;
    }
    std::vector<std::string> Paths() const
    {
        std::lock_guard lock(FLock);
        return FPaths;
    }

private:
    mutable std::mutex FLock;
    std::string FList = "[]";
    int FListStatus = 200;
    int FListRequests = 0;
    bool FValidators = false;
    std::vector<std::pair<std::string, std::string>> FListHeaders;
    std::function<void()> FDuringList;
    std::vector<std::string> FPaths;
    THttpsServer FServer;
};

nlohmann::json Entry(const std::string& Json)
{
    return {{"json", Json}, {"ttl", "震度速報"}, {"anm", "石川県能登地方"}, {"mag", "5.5"}, {"maxi", "5+"}};
}

class JMAAccessTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        FPki = MakeTestPki(FFolder.path());
        StartFreshLog(FFolder.path());
        AccessInterval = 180;
        ForceAccess = false;
        SetClock(QTime(12, 0));
    }
    void TearDown() override
    {
        FAccess.reset();
        while (auto* envelope = PopRec(&FEqHistList))
            delete envelope;
    }

    void StartFeed(const TFeedEndpoint& Endpoint, TJMAAccess::TPost Post = {})
    {
        if (!Post)
            Post = [this](std::function<void()> Fn) { FWindow.Post(std::move(Fn)); };
        TFeedTuning tuning;
        tuning.Clock = [this] {
            ++FClockReads;
            return std::chrono::steady_clock::time_point(std::chrono::milliseconds(FNow.load()));
        };
        tuning.Now = [this] { return QDateTime::fromMSecsSinceEpoch(FWallNow.load(), Qt::UTC); };
        tuning.ReadTimeout = 2s;
        FAccess = std::make_unique<TJMAAccess>(Endpoint, &FEqHistList, &FDetailRequestList, &FDetailResultList,
                                               [this](bool OnOff) { Accessing(OnOff); }, std::move(Post), tuning);
        FAccess->Start();
    }
    void Accessing(bool OnOff)
    {
        std::lock_guard lock(FLock);
        FAccessCalls.push_back(OnOff);
        FOnWindowThread = FOnWindowThread && std::this_thread::get_id() == FWindow.Id();
    }
    std::vector<bool> AccessCalls() const
    {
        std::lock_guard lock(FLock);
        return FAccessCalls;
    }
    TFeedServer& Server()
    {
        if (!FServer)
            FServer = std::make_unique<TFeedServer>(FPki);
        return *FServer;
    }
    // ForceAccess is cleared only when the poll ends, after the indicator went off.
    void ForcePoll()
    {
        const auto calls = AccessCalls().size();
        ForceAccess = true;
        ASSERT_TRUE(WaitUntil([&] { return AccessCalls().size() >= calls + 2 && !ForceAccess.load(); }));
    }
    // Sets the schedule's clock. A real clock would wake the sleeping thread when the next
    // poll falls due; this one nudges it.
    void SetClock(QTime Time)
    {
        FNow = QTime(0, 0).msecsTo(Time);
        WakeFeedThreads();
    }
    // Waits until the feed thread has been woken and looked again at what is due, twice, so
    // that a pass begun after the last change has ended.
    void Settle()
    {
        for (int round = 0; round < 2; ++round) {
            const int target = FClockReads.load() + 3;
            WakeFeedThreads();
            ASSERT_TRUE(WaitUntil([&] { return FClockReads.load() >= target; }));
        }
    }
    // The reports handed on, each with a "*" when it came as backlog.
    std::vector<std::string> TakeMarkedReports()
    {
        std::vector<std::string> names;
        while (auto* envelope = PopRec(&FEqHistList)) {
            names.push_back(envelope->JmaRec->Json.toStdString() + (envelope->Backlog ? "*" : ""));
            delete envelope;
        }
        return names;
    }
    std::vector<std::string> TakeReports()
    {
        std::vector<std::string> names;
        while (auto* envelope = PopRec(&FEqHistList)) {
            names.push_back(envelope->JmaRec->Json.toStdString());
            delete envelope;
        }
        return names;
    }

    QTemporaryDir FFolder;
    TTestPki FPki;
    std::atomic<qint64> FNow{0};  // the schedule's clock, milliseconds
    std::atomic<qint64> FWallNow{QDateTime(QDate(2021, 3, 15), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()};
    std::atomic<int> FClockReads{0};
    mutable std::mutex FLock;
    std::vector<bool> FAccessCalls;
    bool FOnWindowThread = true;
    TEqHistList FEqHistList;
    TDetailList FDetailRequestList;
    TDetailList FDetailResultList;
    TWindowThread FWindow;
    std::unique_ptr<TFeedServer> FServer;  // outlives the feed thread, so no request is left open
    std::unique_ptr<TJMAAccess> FAccess;
};

TEST_F(JMAAccessTest, PollsHandOnNewReportsOldestFirst)
{
    TFeedServer& server = Server();
    server.SetList({Entry("c.json"), Entry("b.json"), Entry("a.json")});
    StartFeed(server.Endpoint(FPki));
    ASSERT_TRUE(WaitUntil([&] { return AccessCalls().size() == 2; }));
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"a.json", "b.json", "c.json"}));

    // Two new reports on top; the ones taken before are not handed on again.
    server.SetList({Entry("e.json"), Entry("d.json"), Entry("c.json"), Entry("b.json"), Entry("a.json")});
    ForcePoll();
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"d.json", "e.json"}));

    // The newest report withdrawn: the list's top was taken before, so nothing comes back.
    server.SetList({Entry("d.json"), Entry("c.json")});
    ForcePoll();
    EXPECT_EQ(TakeReports(), std::vector<std::string>());

    EXPECT_EQ(AccessCalls(), (std::vector<bool>{true, false, true, false, true, false}));
    std::lock_guard lock(FLock);
    EXPECT_TRUE(FOnWindowThread);
}

TEST_F(JMAAccessTest, FailedPollsGiveNothingAndStillSwitchTheIndicator)
{
    TFeedServer& server = Server();
    struct Case {
        const char* name;
        int status;
        std::string body;
        int logLines;
    } cases[] = {{"404", 404, "[]", 0}, {"503", 503, "[]", 0}, {"object", 200, "{}", 1}};
    StartFeed(server.Endpoint(FPki));
    ASSERT_TRUE(WaitUntil([&] { return AccessCalls().size() == 2 && !ForceAccess.load(); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartFreshLog(FFolder.path());
        server.SetList(nlohmann::json::parse(c.body), c.status);
        ForcePoll();
        EXPECT_EQ(RecCount(&FEqHistList), 0);
        EXPECT_EQ(LogEntries().size(), c.logLines);
    }
    // The reports missed are taken at the next good poll.
    server.SetList(nlohmann::json::array({Entry("a.json")}));
    ForcePoll();
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"a.json"});
}

// The backlog is the first list read, not the first poll: a list the server could not give
// at start must not make the whole list news later.
TEST_F(JMAAccessTest, OnlyTheFirstListReadIsBacklog)
{
    TFeedServer& server = Server();
    server.SetList({Entry("b.json"), Entry("a.json")}, 503);
    StartFeed(server.Endpoint(FPki));
    ASSERT_TRUE(WaitUntil([&] { return AccessCalls().size() == 2 && !ForceAccess.load(); }));
    EXPECT_EQ(TakeMarkedReports(), std::vector<std::string>());

    server.SetList({Entry("b.json"), Entry("a.json")});
    ForcePoll();
    EXPECT_EQ(TakeMarkedReports(), (std::vector<std::string>{"a.json*", "b.json*"}));

    server.SetList({Entry("c.json"), Entry("b.json"), Entry("a.json")});
    ForcePoll();
    EXPECT_EQ(TakeMarkedReports(), std::vector<std::string>{"c.json"});
}

// A poll ending at 12:00:00 with the interval at 180 s is followed by one at 12:03:00; a
// forced poll at 12:04:00 moves the next to 12:07:00; lowering the interval applies at once.
TEST_F(JMAAccessTest, PollsFollowTheIntervalAndForceAccess)
{
    TFeedServer& server = Server();
    StartFeed(server.Endpoint(FPki));
    ASSERT_TRUE(WaitUntil([&] { return server.ListRequests() == 1 && AccessCalls().size() == 2; }));
    Settle();  // the poll's end time is taken after the indicator went off

    struct Step {
        QTime clock;
        bool force;
        int interval;
        int polls;  // list requests after a few passes at that time
    } steps[] = {
        {QTime(12, 2, 59), false, 180, 1},
        {QTime(12, 3, 0), false, 180, 2},
        {QTime(12, 4, 0), true, 180, 3},
        {QTime(12, 6, 59), false, 180, 3},
        {QTime(12, 7, 0), false, 180, 4},
        {QTime(12, 8, 0), false, 300, 4},
        {QTime(12, 8, 0), false, 30, 5},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.clock.toString().toStdString() + " interval " + std::to_string(s.interval));
        AccessInterval = s.interval;
        SetClock(s.clock);
        if (s.force)
            ForceAccess = true;
        ASSERT_TRUE(WaitUntil([&] { return server.ListRequests() >= s.polls; }));
        Settle();
        EXPECT_EQ(server.ListRequests(), s.polls);
        EXPECT_FALSE(ForceAccess.load());
    }
}

TEST_F(JMAAccessTest, ForceAccessDuringAPollGivesOnePoll)
{
    TFeedServer& server = Server();
    server.DuringList([] { ForceAccess = true; });
    StartFeed(server.Endpoint(FPki));
    ASSERT_TRUE(WaitUntil([&] { return AccessCalls().size() == 2; }));
    Settle();
    EXPECT_EQ(server.ListRequests(), 1);
    EXPECT_FALSE(ForceAccess.load());
}

TEST_F(JMAAccessTest, DetailRequestsWaitWhileAPollIsDue)
{
    TFeedServer& server = Server();
    TJmaRec first;
    first.ReportType = rtIntensityOnly;
    first.Json = QStringLiteral("20260728162848_20260728162718_VXSE51_0.json");
    PushRec(&FDetailRequestList, &first);
    StartFeed(server.Endpoint(FPki));
    ASSERT_TRUE(WaitUntil([&] { return RecCount(&FDetailResultList) == 1; }));
    EXPECT_EQ(PopRec(&FDetailResultList), &first);

    // A poll due by the clock goes before a request made after it fell due.
    TJmaRec second;
    second.Json = QStringLiteral("20260728163148_20260728162718_VXSE5k_1.json");
    SetClock(QTime(12, 3, 0));
    PushRec(&FDetailRequestList, &second);
    ASSERT_TRUE(WaitUntil([&] { return RecCount(&FDetailResultList) == 1; }));
    EXPECT_EQ(PopRec(&FDetailResultList), &second);

    const std::string list = ListPath;
    const std::string folder = DetailFolderPath;
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{list, folder + first.Json.toStdString(), list,
                                                        folder + second.Json.toStdString()}));
    EXPECT_EQ(AccessCalls().size(), 8u);
}

TEST_F(JMAAccessTest, DetailReadsFillTheRecordOrSendNothingBack)
{
    TFeedServer& server = Server();
    StartFeed(server.Endpoint(FPki));
    ASSERT_TRUE(WaitUntil([&] { return AccessCalls().size() == 2; }));

    struct Case {
        const char* name;
        std::string json;
        bool filled;
        int logLines;
        bool requested;
    } cases[] = {
        {"document", "20260728162848_20260728162718_VXSE51_0.json", true, 0, true},
        {"404", "missing.json", false, 0, true},
        {"not a plain file name", "../list.json", false, 1, false},
        {"name of 200 000 characters", std::string(200000, 'a') + ".json", false, 1, false},
        {"name forging a log line", "x.json\r\n2099/01/01 00:00:00:Tavrel-Terminate", false, 1, false},
        {"list as details", "list.json", false, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartFreshLog(FFolder.path());
        TJmaRec rec;
        rec.ReportType = rtIntensityOnly;
        rec.Json = QString::fromStdString(c.json);
        const auto calls = AccessCalls().size();
        const auto paths = server.Paths().size();
        PushRec(&FDetailRequestList, &rec);
        ASSERT_TRUE(WaitUntil([&] { return AccessCalls().size() == calls + 2; }));
        Settle();  // the indicator goes off before the record is sent back
        EXPECT_EQ(PopRec(&FDetailResultList), c.filled ? &rec : nullptr);
        EXPECT_EQ(rec.Comments[3].isEmpty(), !c.filled);
        EXPECT_EQ(LogEntries().size(), c.logLines);
        if (c.logLines > 0) {
            EXPECT_TRUE(LogEntries()[0].startsWith(QLatin1String("TJMAAccess.GetDetails-")));
            EXPECT_LE(LogEntries()[0].size(), MaxLogLineLength);
        }
        EXPECT_EQ(server.Paths().size(), paths + (c.requested ? 1 : 0));
    }
}

TEST_F(JMAAccessTest, DestroyingDuringAStalledRequestReturnsSoon)
{
    TRawTlsServer server(FPki, {TRawTlsServer::TMode::Stall, false, false});
    StartFeed({server.BaseUrl(), FPki.CaFile});
    ASSERT_TRUE(WaitUntil([&] { return server.Requests() == 1; }));
    const auto start = std::chrono::steady_clock::now();
    FAccess.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(LogEntries(), QStringList());
}

// The window's thread is busy destroying the thread and so never runs the posted call.
TEST_F(JMAAccessTest, DestroyingWhileWaitingForTheWindowCannotDeadlock)
{
    TFeedServer& server = Server();
    std::mutex lock;
    std::vector<std::function<void()>> held;
    StartFeed(server.Endpoint(FPki), [&](std::function<void()> Fn) {
        std::lock_guard guard(lock);
        held.push_back(std::move(Fn));
    });
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard guard(lock);
        return !held.empty();
    }));
    const auto start = std::chrono::steady_clock::now();
    FAccess.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(server.ListRequests(), 0);
    // A call that the window runs late does no harm.
    std::lock_guard guard(lock);
    for (auto& fn : held)
        fn();
}

// The schedule runs on the monotonic clock alone: stepping the wall clock back an hour or
// forward a day neither holds back nor brings forward the next poll.
TEST_F(JMAAccessTest, WallClockStepsNeitherDelayNorDoublePolls)
{
    TFeedServer& server = Server();
    StartFeed(server.Endpoint(FPki));
    ASSERT_TRUE(WaitUntil([&] { return server.ListRequests() == 1 && AccessCalls().size() == 2; }));
    Settle();

    const qint64 hour = 3600 * 1000;
    struct Step {
        const char* name;
        qint64 wallStep;
        QTime clock;
        int polls;
    } steps[] = {
        {"wall clock back an hour", -hour, QTime(12, 2, 59), 1},
        {"interval over on the monotonic clock", 0, QTime(12, 3, 0), 2},
        {"wall clock forward a day", 24 * hour, QTime(12, 3, 1), 2},
        {"next interval over", 0, QTime(12, 6, 0), 3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        FWallNow += s.wallStep;
        SetClock(s.clock);
        ASSERT_TRUE(WaitUntil([&] { return server.ListRequests() >= s.polls; }));
        Settle();
        EXPECT_EQ(server.ListRequests(), s.polls);
    }
}

// Between polls the thread sleeps: it looks at its clock when woken, not on a tick.
TEST_F(JMAAccessTest, IdleThreadSleepsUntilWoken)
{
    TFeedServer& server = Server();
    StartFeed(server.Endpoint(FPki));
    ASSERT_TRUE(WaitUntil([&] { return AccessCalls().size() == 2; }));
    Settle();
    const int reads = FClockReads.load();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(FClockReads.load(), reads);

    // Work wakes it: a detail request, and a poll asked for, without a nudge.
    TJmaRec rec;
    rec.ReportType = rtIntensityOnly;
    rec.Json = QStringLiteral("20260728162848_20260728162718_VXSE51_0.json");
    PushRec(&FDetailRequestList, &rec);
    ASSERT_TRUE(WaitUntil([&] { return RecCount(&FDetailResultList) == 1; }));
    EXPECT_EQ(PopRec(&FDetailResultList), &rec);
    ForceAccess = true;
    EXPECT_TRUE(WaitUntil([&] { return server.ListRequests() == 2; }));
}

// The feed thread's own clearing of ForceAccess gives it nothing new to look at: after a poll
// it reads its schedule as often as after any wake with nothing due, and sleeps.
TEST_F(JMAAccessTest, APollEndsWithoutWakingTheThreadOnceMore)
{
    TFeedServer& server = Server();
    StartFeed(server.Endpoint(FPki));
    ASSERT_TRUE(WaitUntil([&] { return AccessCalls().size() == 2; }));
    Settle();
    // the schedule reads from Before until the thread has been still for half a second
    const auto readsUntilAtRest = [this](int Before) {
        EXPECT_TRUE(WaitUntil([&] { return FClockReads.load() > Before; }));
        int seen = FClockReads.load();
        for (int still = 0; still < 5;) {
            std::this_thread::sleep_for(100ms);
            const int now = FClockReads.load();
            still = now == seen ? still + 1 : 0;
            seen = now;
        }
        return seen - Before;
    };

    int before = FClockReads.load();
    WakeFeedThreads();
    const int afterWake = readsUntilAtRest(before);
    before = FClockReads.load();
    ForcePoll();
    EXPECT_EQ(readsUntilAtRest(before), afterWake);
    EXPECT_EQ(server.ListRequests(), 2);
}

// A server that honours conditional requests gets the last ETag and Last-Modified back and
// answers 304: nothing is parsed, listed or logged. One that ignores them sends the same
// body again, which is not parsed either.
TEST_F(JMAAccessTest, UnchangedListIsNeitherDownloadedAgainNorParsed)
{
    TFeedServer& server = Server();
    for (bool validators : {true, false}) {
        SCOPED_TRACE(validators ? "server honours conditional requests" : "server ignores them");
        FAccess.reset();
        StartFreshLog(FFolder.path());
        server.SetList({Entry("b.json"), Entry("a.json")});
        server.SendValidators(validators);
        const auto headers = server.ListHeaders().size();
        StartFeed(server.Endpoint(FPki));
        ASSERT_TRUE(WaitUntil([&] { return AccessCalls().size() % 2 == 0 && FAccess->ListsParsed() == 1; }));
        Settle();
        EXPECT_EQ(TakeReports(), (std::vector<std::string>{"a.json", "b.json"}));

        ForcePoll();
        ForcePoll();
        EXPECT_EQ(FAccess->ListsParsed(), 1);
        EXPECT_EQ(RecCount(&FEqHistList), 0);
        EXPECT_EQ(LogEntries(), QStringList());
        EXPECT_FALSE(FAccess->FeedState().LastSuccess.isNull());
        EXPECT_TRUE(FAccess->FeedState().FailingSince.isNull());

        const auto sent = server.ListHeaders();
        ASSERT_EQ(sent.size(), headers + 3);
        EXPECT_EQ(sent[headers], (std::pair<std::string, std::string>{}));
        for (std::size_t i = headers + 1; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].first.empty(), !validators);
            EXPECT_EQ(sent[i].second, validators ? "Mon, 15 Mar 2021 12:00:00 GMT" : "");
        }

        // A changed list is read again.
        server.SetList({Entry("c.json"), Entry("b.json"), Entry("a.json")});
        ForcePoll();
        EXPECT_EQ(FAccess->ListsParsed(), 2);
        EXPECT_EQ(TakeReports(), std::vector<std::string>{"c.json"});
    }
}

// The state says when the last poll succeeded, or since when polls fail and why, and
// recovers with the next good poll.
TEST_F(JMAAccessTest, FeedStateFollowsSuccessFailureAndRecovery)
{
    TFeedServer& server = Server();
    server.SetList(nlohmann::json::array({Entry("a.json")}));
    StartFeed(server.Endpoint(FPki));
    ASSERT_TRUE(WaitUntil([&] { return AccessCalls().size() == 2; }));
    Settle();
    const QDateTime noon = QDateTime::fromMSecsSinceEpoch(FWallNow.load(), Qt::UTC);
    EXPECT_EQ(FAccess->FeedState().LastSuccess, noon);

    struct Step {
        const char* name;
        int status;
        std::string body;
        TFeedFailure failure;
        qint64 failingSinceMinute;  // -1: not failing
    } steps[] = {
        {"503", 503, "[]", TFeedFailure::HttpStatus, 1},
        {"object", 200, "{}", TFeedFailure::Unreadable, 1},
        {"recovered", 200, R"([{"json": "a.json"}])", TFeedFailure::None, -1},
        {"404", 404, "[]", TFeedFailure::HttpStatus, 4},
    };
    for (int i = 0; i < static_cast<int>(std::size(steps)); ++i) {
        const auto& s = steps[i];
        SCOPED_TRACE(s.name);
        FWallNow = noon.addSecs(60 * (i + 1)).toMSecsSinceEpoch();
        server.SetList(nlohmann::json::parse(s.body), s.status);
        ForcePoll();
        const TFeedState state = FAccess->FeedState();
        EXPECT_EQ(state.Failure, s.failure);
        EXPECT_EQ(state.FailingSince.isNull(), s.failingSinceMinute < 0);
        if (s.failingSinceMinute >= 0) {
            EXPECT_EQ(state.FailingSince, noon.addSecs(60 * s.failingSinceMinute));
        }
        if (s.failure == TFeedFailure::HttpStatus) {
            EXPECT_EQ(state.HttpStatus, s.status);
        }
        if (s.failure == TFeedFailure::None) {
            EXPECT_EQ(state.LastSuccess, noon.addSecs(60 * (i + 1)));
        }
    }
}

TEST_F(JMAAccessTest, FeedStateNamesTransportFailures)
{
    struct Case {
        const char* name;
        TRawTlsServer::TOptions server;
        TFeedFailure failure;
    } cases[] = {
        {"read time-out", {TRawTlsServer::TMode::Stall, false, false}, TFeedFailure::TimedOut},
        {"untrusted certificate", {TRawTlsServer::TMode::Answer, false, true}, TFeedFailure::Tls},
        {"reset", {TRawTlsServer::TMode::Reset, false, false}, TFeedFailure::Connection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRawTlsServer server(FPki, c.server);
        StartFeed({server.BaseUrl(), FPki.CaFile});
        ASSERT_TRUE(WaitUntil([&] { return AccessCalls().size() % 2 == 0 && !FAccess->FeedState().FailingSince.isNull(); }));
        EXPECT_EQ(FAccess->FeedState().Failure, c.failure);
        EXPECT_FALSE(FAccess->FeedState().Message.isEmpty());
        FAccess.reset();
    }
}

}  // namespace
