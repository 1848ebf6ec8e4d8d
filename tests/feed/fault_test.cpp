// The feed thread against a server that misbehaves at random for a few thousand requests:
// the thread must keep polling, hand on every published report exactly once, and keep its
// memory flat.
#include "compress.h"
#include "feed/jmaaccess.h"

#include "httpsserver.h"
#include "testlog.h"
#include "testpki.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizer builds run far slower, so they make fewer requests and skip the memory check at the
// end.
constexpr bool Sanitized = true;
constexpr int FaultyRequests = 500;
#else
constexpr bool Sanitized = false;
constexpr int FaultyRequests = 2000;
#endif
constexpr std::size_t ServedWindow = 300;  // the list document holds the newest 300 reports

// Wraps Compress for std::string. Gzip passes 15 + 16 = 31 and Deflate passes 15, which follows
// zlib's window-bits convention where adding 16 asks for a gzip wrapper.
std::string Compress(const std::string& Data, int WindowBits)
{
    return ::Compress(QByteArray::fromStdString(Data), WindowBits).toStdString();
}

std::string Gzip(const std::string& Data)
{
    return Compress(Data, 15 + 16);
}

std::string Deflate(const std::string& Data)
{
    return Compress(Data, 15);
}

// Reads the second field of /proc/self/statm, the resident size in pages, and converts it to KiB.
// With 4096-byte pages, 2500 pages give 2500 * 4 = 10000 KiB. If the file cannot be read, both
// fields stay 0 and so does the result.
long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Each value is one way Serve answers a request: Draw picks one by weight and Answer builds the
// response for it. None, Gzip and Deflate are good answers and the rest are faults.
enum class TFault {
    None,
    Gzip,
    Deflate,
    Stale,        // an older copy of the list: the newest entries are lost, to come back later
    Truncated,    // the connection closes in the middle of the body
    CorruptGzip,
    TruncatedGzip,
    Oversize,     // a body that inflates beyond the cap
    BadUtf8,
    DeepNesting,
    Object,
    Status404,
    Status503,
    Stall,        // nothing arrives until the client's read time-out
};

// Indexed by the TFault value when the counts are printed, so its order must follow the
// enumeration's.
const char* const FaultNames[] = {"none", "gzip", "deflate", "stale", "truncated", "corrupt gzip",
                                  "truncated gzip", "oversize", "invalid UTF-8", "deep nesting",
                                  "object", "404", "503", "stall"};

// The agency's list as a server that publishes a new report now and then and answers each
// request with a fault drawn at random (fixed seed, so a failure can be replayed).
class TFaultyFeed {
public:
    // FBomb is 33 MiB of spaces gzipped once here into a small body. Every Oversize answer reuses
    // it rather than compressing again.
    explicit TFaultyFeed(const TTestPki& Pki)
        : FServer(Pki)
        , FBomb(Gzip(std::string((std::size_t{33} << 20), ' ')))
    {
        FServer.Http().Get(ListPath, [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
        FServer.Start();
    }

    TFeedEndpoint Endpoint(const TTestPki& Pki) const { return {FServer.BaseUrl(), Pki.CaFile}; }

    // Counts every request the handler has taken, good or faulty; the test polls it to know how
    // far the run has got.
    int Requests() const
    {
        std::lock_guard lock(FLock);
        return FRequests;
    }
    // From now on every answer is a good one and nothing new is published.
    void Calm()
    {
        std::lock_guard lock(FLock);
        FCalm = true;
    }
    std::vector<std::string> Published() const
    {
        std::lock_guard lock(FLock);
        return FPublished;
    }
    std::map<TFault, int> Faults() const
    {
        std::lock_guard lock(FLock);
        return FFaults;
    }

private:
    // Builds the record for the Index-th published report, where 0 is the oldest. Apart from the
    // name and the out-of-range case, every entry carries the same fields. The out-of-range values
    // go to indexes 3, 10, 17 and so on.
    json Entry(std::size_t Index)
    {
        const std::string name = FPublished[Index];
        json entry = {{"json", name}, {"ttl", "震源・震度情報"}, {"at", "2024-01-03T18:18:00+09:00"},
                      {"anm", "能登半島沖"}, {"acd", "495"}, {"cod", "+37.1+136.7-10000/"}, {"mag", "2.9"},
                      {"maxi", "1"}};
        // Values out of every range still make a record.
        if (Index % 7 == 3) {
            entry["mag"] = 1e300;
            entry["acd"] = 1e30;
            entry["cod"] = std::string(5000, '+');
            entry["at"] = "9999-99-99T99:99:99";
        }
        return entry;
    }

    // The list as it stood when Count reports were published, newest first.
    std::string ListOf(std::size_t Count)
    {
        json list = json::array();
        // Keeps only the newest ServedWindow reports. Count 350 gives oldest 50 and entries 349
        // down to 50, 300 in all; Count 0 gives an empty array.
        const std::size_t oldest = Count > ServedWindow ? Count - ServedWindow : 0;
        for (std::size_t i = Count; i > oldest; --i)
            list.push_back(Entry(i - 1));
        return list.dump();
    }

    // Picks a fault with odds in thousandths. The shares add up to 1000, so a roll of 0 to 999
    // always lands on one and the final return is not reached. A roll of 450 passes None's 400 and
    // stops at Gzip's running total of 480; Stall takes only rolls 996 to 999.
    TFault Draw()
    {
        const int roll = std::uniform_int_distribution<int>(0, 999)(FRandom);
        const std::pair<int, TFault> table[] = {
            {400, TFault::None}, {80, TFault::Gzip}, {60, TFault::Deflate}, {80, TFault::Stale},
            {60, TFault::Truncated}, {40, TFault::CorruptGzip}, {40, TFault::TruncatedGzip}, {20, TFault::Oversize},
            {50, TFault::BadUtf8}, {30, TFault::DeepNesting}, {30, TFault::Object}, {40, TFault::Status404},
            {66, TFault::Status503}, {4, TFault::Stall},
        };
        int upTo = 0;
        for (const auto& [share, fault] : table) {
            upTo += share;
            if (roll < upTo)
                return fault;
        }
        return TFault::None;
    }

    // Under the lock it counts the request, publishes a new report with chance 0.4 unless calm,
    // draws the fault and renders the list, so only one handler at a time touches FRandom and
    // FPublished. The lock is dropped before Answer, so a Stall's 1.5 s sleep holds up neither
    // other requests nor the test's readers.
    void Serve(const httplib::Request&, httplib::Response& res)
    {
        std::unique_lock lock(FLock);
        ++FRequests;
        if (!FCalm && std::bernoulli_distribution(0.4)(FRandom))
            FPublished.push_back("report_" + std::to_string(FPublished.size()) + ".json");
        const TFault fault = FCalm ? TFault::None : Draw();
        ++FFaults[fault];
        // A stale copy leaves out the 1 to 5 newest reports: with 10 published and FRandom() % 5
        // == 2 it lists the first 7. The min keeps the subtraction from wrapping when fewer are
        // published. A later good answer lists them again, so they must still arrive once.
        const std::size_t staleCount =
            FPublished.size() - std::min<std::size_t>(FPublished.size(), 1 + FRandom() % 5);
        const std::string list = ListOf(fault == TFault::Stale ? staleCount : FPublished.size());
        lock.unlock();
        Answer(fault, list, res);
    }

    void Answer(TFault Fault, const std::string& List, httplib::Response& res)
    {
        switch (Fault) {
        case TFault::None:
        // A stale list is a valid document; only its content is behind.
        case TFault::Stale:
            res.set_content(List, "application/json");
            break;
        case TFault::Gzip:
            Encoded(res, Gzip(List), "gzip");
            break;
        case TFault::Deflate:
            Encoded(res, Deflate(List), "deflate");
            break;
        case TFault::Truncated:
            // The declared length is the whole list, but the provider writes half and returns
            // true. The next call, now at a non-zero offset, returns false, which ends the
            // response short of its length.
            res.set_content_provider(List.size(), "application/json",
                                     [List](std::size_t Offset, std::size_t, httplib::DataSink& Sink) {
                                         if (Offset > 0)
                                             return false;
                                         Sink.write(List.data(), List.size() / 2);
                                         return true;
                                     });
            break;
        case TFault::CorruptGzip:
            // A body labelled gzip whose bytes do not inflate.
            Encoded(res, std::string("\x1f\x8b\x08\x00garbage that is no deflate stream", 38), "gzip");
            break;
        case TFault::TruncatedGzip: {
            const std::string packed = Gzip(List);
            // Half of a valid gzip stream: it starts inflating but ends before the stream does.
            Encoded(res, packed.substr(0, packed.size() / 2), "gzip");
            break;
        }
        case TFault::Oversize:
            Encoded(res, FBomb, "gzip");
            break;
        case TFault::BadUtf8: {
            std::string broken = List;
            // Every entry's area name holds this character, so any non-empty list has it. Its
            // second byte is overwritten with 0xFF, a byte UTF-8 never uses; an empty list goes
            // out unchanged.
            const auto at = broken.find("能");
            if (at != std::string::npos)
                broken[at + 1] = '\xff';
            res.set_content(broken, "application/json");
            break;
        }
        case TFault::DeepNesting:
            // Well-formed JSON made of 100 000 nested arrays.
            res.set_content(std::string(100000, '[') + std::string(100000, ']'), "application/json");
            break;
        case TFault::Object:
            // Valid JSON, but an object where the list array belongs.
            res.set_content("{\"json\": \"report_0.json\"}", "application/json");
            break;
        case TFault::Status404:
            res.status = 404;
            res.set_content("<html>not found</html>", "text/html");
            break;
        case TFault::Status503:
            res.status = 503;
            // The body is a good list, so anything taken from a 503 would show up as a report.
            res.set_content(List, "application/json");
            break;
        case TFault::Stall:
            // Longer than the test's 1000 ms read time-out, so the client gives up before the body
            // comes.
            std::this_thread::sleep_for(1500ms);
            res.set_content(List, "application/json");
            break;
        }
    }

    static void Encoded(httplib::Response& res, const std::string& Body, const char* Encoding)
    {
        res.set_header("Content-Encoding", Encoding);
        res.set_content(Body, "application/json");
    }

    THttpsServer FServer;
    const std::string FBomb;
    mutable std::mutex FLock;
    std::mt19937 FRandom{20240101};
    int FRequests = 0;
    bool FCalm = false;
    std::vector<std::string> FPublished;
    std::map<TFault, int> FFaults;
};

// Drains EqHistList as the window's timer does, keeping what arrives in order.
std::vector<std::string> Drain(TEqHistList& List)
{
    std::vector<std::string> names;
    // PopRec gives null once the list is empty; each envelope it hands back is deleted here once
    // its name is kept.
    while (TEqHistRec* envelope = PopRec(&List)) {
        names.push_back(envelope->JmaRec->Json.toStdString());
        delete envelope;
    }
    return names;
}

TEST(FeedFaults, EveryPublishedReportArrivesOnceWhateverTheServerDoes)
{
    // Aborted transfers make the server write to closed sockets; ignoring SIGPIPE keeps that from
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    QTemporaryDir dir;
    StartFreshLog(dir.path());
    const TTestPki pki = MakeTestPki(dir.path());
    TFaultyFeed server(pki);

    TEqHistList eqHist;
    TDetailList requests, results;
    TFeedTuning tuning;
    tuning.ConnectTimeout = 1000ms;
    tuning.ReadTimeout = 1000ms;
    // A 1 ms pause keeps a run of thousands of failing requests short.
    tuning.RetryPause = 1ms;
    // Every pass finds a poll due: the clock jumps an hour at each look.
    auto ticks = std::make_shared<std::atomic<int>>(0);
    // The counter lives in a shared_ptr, so every copy of the lambda bumps the same count. The
    // n-th read returns n hours after the clock's epoch.
    tuning.Clock = [ticks] { return std::chrono::steady_clock::time_point(std::chrono::hours((*ticks)++)); };

    std::vector<std::string> delivered;
    // Sampled once, at a fifth of the requests, so start-up allocations are not counted as growth.
    long residentAfterWarmUp = 0;
    {
        // The feed lives in this block so that it is destroyed, and its thread stopped, before the
        // last drain and the final memory reading.
        TJMAAccess feed(server.Endpoint(pki), &eqHist, &requests, &results, {}, {}, tuning);
        feed.Start();
        const auto deadline = std::chrono::steady_clock::now() + 10min;
        // Drains every 20 ms as the window would. The 10 minute deadline bounds a thread that
        // stops polling, which the assertion below then reports.
        while (server.Requests() < FaultyRequests && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
            const auto names = Drain(eqHist);
            delivered.insert(delivered.end(), names.begin(), names.end());
            if (residentAfterWarmUp == 0 && server.Requests() >= FaultyRequests / 5)
                residentAfterWarmUp = ResidentKiB();
        }
        // Once calm, every answer is the full current list, so reports a stale answer hid come
        // back; five more requests give the thread time to hand them on.
        server.Calm();
        const int calmFrom = server.Requests();
        while (server.Requests() < calmFrom + 5 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
    }
    const auto rest = Drain(eqHist);
    delivered.insert(delivered.end(), rest.begin(), rest.end());
    const long residentAtEnd = ResidentKiB();

    ASSERT_GE(server.Requests(), FaultyRequests) << "the feed thread stopped polling";
    // Same names in the same order: each published report arrived exactly once, oldest first,
    // however often it was lost and regained on the way.
    EXPECT_EQ(delivered, server.Published());

    int faults = 0;
    std::string counts;
    for (const auto& [fault, count] : server.Faults()) {
        // Gzip and deflate bodies are good answers, not faults.
        if (fault != TFault::None && fault != TFault::Gzip && fault != TFault::Deflate)
            faults += count;
        // Each item starts with a space; the +1 in the printf skips the first one.
        counts += std::string(" ") + FaultNames[static_cast<int>(fault)] + "=" + std::to_string(count);
    }
    std::printf("fault test: %d requests, %d with a fault (%s), %zu reports published and delivered once, "
                "resident %ld KiB after warm-up, %ld KiB at the end\n",
                server.Requests(), faults, counts.c_str() + 1, delivered.size(), residentAfterWarmUp, residentAtEnd);
    if (!Sanitized) {
        // Allows at most 64 MiB of growth between warm-up and the end.
        EXPECT_LT(residentAtEnd - residentAfterWarmUp, 64 * 1024) << "memory grew with the requests";
    }
}

}  // namespace
