// What a poll costs the agency and the user, side by side with CPython's json.loads of the
// same list in the same run: bytes on the wire per unchanged poll, CPU of the feed thread
// per unchanged poll and for the first poll of the real list, and the idle wake-ups of
// `tavrel-cli watch` between polls. A local HTTPS server stands in for the agency; a relay
// in front of it counts the bytes both ways. Run by hand: build/…/bench/bench_feed.
#include "benchdata.h"
#include "benchstats.h"
#include "compress.h"
#include "contextswitches.h"
#include "core/folder.h"
#include "feed/contentcoding.h"
#include "feed/eqlist.h"
#include "feed/httpclient.h"
#include "feed/jmaaccess.h"
#include "httpsserver.h"
#include "loopback.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int Samples = 31;

// CPU time the calling thread has spent, in milliseconds. Exact: the schedstat of a running
// thread is brought up to date only at the scheduler's tick.
double OwnCpuMs()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

// CPU time another thread of this process has spent, in milliseconds; up to date while that
// thread sleeps.
double ThreadCpuMs(long Tid)
{
    std::ifstream schedstat("/proc/self/task/" + std::to_string(Tid) + "/schedstat");
    double ns = 0;
    schedstat >> ns;
    return ns / 1e6;
}

// The list as the agency serves it: gzip-compressed, with or without ETag and
// Last-Modified, and 304 for a request that names the list as it is.
class TListServer {
public:
    TListServer(const TServerCert& Cert, QByteArray List)
        : FGzip(AgencyGzip(List).toStdString())
        , FServer(Cert)
    {
        FServer.Http().set_keep_alive_max_count(1000000);
        FServer.Http().Get(ListPath, [this](const httplib::Request& req, httplib::Response& res) {
            ++FRequests;
            if (FValidators) {
                res.set_header("ETag", "\"5f1e-63a1b2c3d4e5f\"");
                res.set_header("Last-Modified", "Tue, 28 Jul 2026 16:31:48 GMT");
                if (req.get_header_value("If-None-Match") == "\"5f1e-63a1b2c3d4e5f\"") {
                    res.status = 304;
                    return;
                }
            }
            res.set_header("Content-Encoding", "gzip");
            res.set_content(FGzip, "application/json");
        });
        FServer.Start();
    }
    void SendValidators(bool On) { FValidators = On; }
    // Seconds a kept-alive connection may stay idle; shorter than the poll interval, the
    // next poll connects anew (with a resumed TLS session).
    void SetKeepAlive(std::chrono::seconds Idle) { FServer.Http().set_keep_alive_timeout(Idle.count()); }
    int Port() const { return FServer.Port(); }
    int Requests() const { return FRequests.load(); }
    std::size_t GzipSize() const { return FGzip.size(); }

private:
    std::string FGzip;
    std::atomic<bool> FValidators{true};
    std::atomic<int> FRequests{0};
    THttpsServer FServer;  // last: it stops before the members its handler reads go
};

// Forwards TCP connections from its own port to Target and counts the bytes both ways.
class TCountingRelay {
public:
    explicit TCountingRelay(int Target)
        : FTarget(Target)
    {
        FListener = ListenOnLoopback(FPort);
        FThread = std::thread([this] { Accept(); });
    }
    ~TCountingRelay()
    {
        FStop = true;
        FThread.join();
        for (auto& pipe : FPipes)
            pipe.join();
        ::close(FListener);
    }
    QString BaseUrl() const { return LoopbackUrl(FPort); }
    long Bytes() const { return FBytes.load(); }
    int Connections() const { return FConnections.load(); }

private:
    void Accept()
    {
        while (!FStop) {
            pollfd entry{FListener, POLLIN, 0};
            if (::poll(&entry, 1, 50) <= 0)
                continue;
            const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(FTarget));
            ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address);
            ++FConnections;
            FPipes.emplace_back([this, client, server] { Pipe(client, server); });
        }
    }
    void Pipe(int A, int B)
    {
        char buffer[65536];
        pollfd entries[2] = {{A, POLLIN, 0}, {B, POLLIN, 0}};
        while (!FStop) {
            if (::poll(entries, 2, 50) <= 0)
                continue;
            bool closed = false;
            for (int i = 0; i < 2 && !closed; ++i) {
                if (!(entries[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::read(entries[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    closed = true;
                    break;
                }
                FBytes += n;
                ::send(entries[1 - i].fd, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
            }
            if (closed)
                break;
        }
        ::close(A);
        ::close(B);
    }

    int FTarget;
    int FListener = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<long> FBytes{0};
    std::atomic<int> FConnections{0};
    std::thread FThread;
    std::vector<std::thread> FPipes;
};

// The feed thread against the relay; polls are asked for one at a time.
class TPolledFeed {
public:
    TPolledFeed(const QString& BaseUrl, const QString& CaFile)
        : FFeed({BaseUrl, CaFile}, &FEqHist, &FRequests, &FResults, [this](bool OnOff) { Accessing(OnOff); }, {})
    {
        AccessInterval = MaxAccessInterval;
        FFeed.Start();
        WaitForPolls(1);
    }
    ~TPolledFeed()
    {
        while (auto* envelope = PopRec(&FEqHist))
            delete envelope;
    }
    void Poll()
    {
        const int before = FEnded.load();
        ForceAccess = true;
        WaitForPolls(before + 1);
    }
    long Tid() const { return FTid.load(); }
    const TJMAAccess& Feed() const { return FFeed; }

private:
    void Accessing(bool OnOff)
    {
        FTid = static_cast<long>(::syscall(SYS_gettid));
        if (!OnOff)
            ++FEnded;
    }
    void WaitForPolls(int N)
    {
        while (FEnded.load() < N)
            std::this_thread::sleep_for(1ms);
    }

    TEqHistList FEqHist;
    TDetailList FRequests, FResults;
    std::atomic<int> FEnded{0};
    std::atomic<long> FTid{0};
    TJMAAccess FFeed;
};

struct TPollCost {
    double Bytes = 0;
    double CpuMs = 0;
};

TPollCost UnchangedPolls(TListServer& Server, TCountingRelay& Relay, const TServerCert& Cert, bool Validators,
                         std::chrono::milliseconds Pause)
{
    Server.SendValidators(Validators);
    TPolledFeed feed(Relay.BaseUrl(), Cert.CaFile);
    feed.Poll();  // the first poll of this feed read the list; from now on nothing changes
    std::vector<double> bytes, cpu;
    for (int i = 0; i < Samples; ++i) {
        std::this_thread::sleep_for(Pause);
        const long b = Relay.Bytes();
        const double c = ThreadCpuMs(feed.Tid());
        feed.Poll();
        bytes.push_back(static_cast<double>(Relay.Bytes() - b));
        cpu.push_back(ThreadCpuMs(feed.Tid()) - c);
    }
    return {Median(bytes), Median(cpu)};
}

double FirstPollCpuMs(TCountingRelay& Relay, const TServerCert& Cert)
{
    std::vector<double> cpu;
    for (int i = 0; i < Samples; ++i) {
        TPolledFeed feed(Relay.BaseUrl(), Cert.CaFile);
        cpu.push_back(ThreadCpuMs(feed.Tid()));
    }
    return Median(cpu);
}

struct TListCost {
    double InflateMs = 0;
    double WalkMs = 0;
    double TotalMs = 0;
};

// What the first poll spends on the list itself: inflating the body as it travelled and
// making the 629 records.
TListCost ReadListMs(const QByteArray& Gzipped)
{
    std::vector<double> inflate, walk, total;
    for (int i = 0; i < Samples; ++i) {
        TJmaRecList records;
        QByteArray body;
        QString message;
        const double start = OwnCpuMs();
        if (!DecodeBody("gzip", Gzipped, THttpSettings().MaxBodySize, body, message))
            throw std::runtime_error("the list cannot be inflated: " + message.toStdString());
        const double inflated = OwnCpuMs();
        ReadEqList(body, {}, records);
        const double end = OwnCpuMs();
        inflate.push_back(inflated - start);
        walk.push_back(end - inflated);
        total.push_back(end - start);
    }
    return {Median(inflate), Median(walk), Median(total)};
}

// CPython's json.loads of the same body, median of the process's CPU time per call.
double JsonLoadsMs(const QString& ListFile)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json,sys,time\n"
                                 "b=open(sys.argv[1],'rb').read()\n"
                                 "t=[]\n"
                                 "for i in range(%1):\n"
                                 "  s=time.process_time(); json.loads(b); t.append(time.process_time()-s)\n"
                                 "t.sort(); print(t[len(t)//2]*1000)")
                      .arg(Samples),
                  ListFile});
    python.waitForFinished(120000);
    return python.readAllStandardOutput().trimmed().toDouble();
}

// Wake-ups per second of `tavrel-cli watch` between polls at the longest interval.
double IdleWakeUpsPerSecond(TListServer& Server, const TServerCert& Cert, std::chrono::seconds Span)
{
    QProcess watch;
    watch.start(QStringLiteral(TAVREL_CLI),
                {QStringLiteral("watch"), QStringLiteral("--interval"), QString::number(MaxAccessInterval),
                 QStringLiteral("--endpoint"), LoopbackUrl(Server.Port()), QStringLiteral("--ca-file"), Cert.CaFile});
    watch.waitForStarted();
    const int before = Server.Requests();
    while (Server.Requests() == before)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(2s);  // the first poll's records printed, the thread asleep
    const auto switches = ContextSwitches(watch.processId());
    std::this_thread::sleep_for(Span);
    const long wakeUps = WakeUpsBetween(switches, ContextSwitches(watch.processId()));
    watch.terminate();
    watch.waitForFinished(5000);
    return static_cast<double>(wakeUps) / static_cast<double>(Span.count());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    SetAppFolder(folder.path());
    const TServerCert cert = MakeServerCert(folder.path());
    const QString listFile = QStringLiteral(TAVREL_TEST_DATA "/list.json");
    const QByteArray list = TestData("list.json");

    TListServer server(cert, list);
    TCountingRelay relay(server.Port());
    std::printf("list document: %lld bytes, %zu gzip-compressed\n", static_cast<long long>(list.size()), server.GzipSize());

    const TPollCost kept304 = UnchangedPolls(server, relay, cert, true, 0ms);
    const TPollCost kept200 = UnchangedPolls(server, relay, cert, false, 0ms);
    server.SetKeepAlive(1s);
    const TPollCost new304 = UnchangedPolls(server, relay, cert, true, 1500ms);
    const TPollCost new200 = UnchangedPolls(server, relay, cert, false, 1500ms);
    server.SetKeepAlive(5s);
    const double first = FirstPollCpuMs(relay, cert);
    const TListCost parse = ReadListMs(AgencyGzip(list));
    const double loads = JsonLoadsMs(listFile);
    const double wakeUps = IdleWakeUpsPerSecond(server, cert, 30s);

    std::printf("CPython json.loads of the list: %.2f ms CPU (median of %d)\n", loads, Samples);
    std::printf("unchanged poll, connection kept alive:  304 answer %.0f bytes, %.3f ms CPU (%.3fx json.loads);"
                " same body again %.0f bytes, %.3f ms CPU (%.3fx)\n",
                kept304.Bytes, kept304.CpuMs, kept304.CpuMs / loads, kept200.Bytes, kept200.CpuMs, kept200.CpuMs / loads);
    std::printf("unchanged poll, new connection (TLS session resumed): 304 answer %.0f bytes, %.3f ms CPU;"
                " same body again %.0f bytes, %.3f ms CPU (%.3fx)\n",
                new304.Bytes, new304.CpuMs, new200.Bytes, new200.CpuMs, new200.CpuMs / loads);
    std::printf("first poll of the real list (new thread, TLS handshake, inflate, 629 records): %.2f ms CPU (%.2fx)\n",
                first, first / loads);
    std::printf("first poll, the list itself: %.2f ms CPU (%.2fx json.loads): inflate %.2f ms, walk to 629 records %.2f ms\n",
                parse.TotalMs, parse.TotalMs / loads, parse.InflateMs, parse.WalkMs);
    std::printf("tavrel-cli watch idle between polls: %.2f wake-ups per second\n", wakeUps);
    return 0;
}
