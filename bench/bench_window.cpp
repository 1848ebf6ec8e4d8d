// The viewer's window against a local HTTPS server that serves the real list as the agency
// does (gzip-compressed): how soon the summary of the newest report is painted after the
// server sent the list's last byte, and how often the whole window process wakes while it
// waits for its next poll, side by side with a plain Qt window over the same seconds. The
// windows are child processes (feedwindow, plainwindow) on the display this program is
// given; bench/window runs it under Xvfb. Usage: bench_window RUNS FEEDWINDOW PLAINWINDOW
#include "benchdata.h"
#include "benchstats.h"
#include "compress.h"
#include "contextswitches.h"
#include "feed/jmaaccess.h"
#include "httpsserver.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;  // CLOCK_MONOTONIC: the same in every process

constexpr auto IdleSpan = 30s;
constexpr auto Settle = 5s;  // after the details are answered: shown, settings saved
constexpr int IdleInterval = 3600;  // seconds between polls while idle wake-ups are counted

// The list as the agency sends it at its path, and one real detail document
// for any report asked for. Keeps when the last byte of each list answer was written to the
// connection, and counts the detail answers.
class TListServer {
public:
    TListServer(const TServerCert& Cert, const QByteArray& List, const QByteArray& Detail)
        : FGzip(AgencyGzip(List).toStdString())
        , FDetail(Detail.toStdString())
        , FReports(static_cast<int>(QJsonDocument::fromJson(List).array().size()))
        , FServer(Cert)
    {
        FServer.Http().Get(ListPath, [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content_provider(FGzip.size(), "application/json",
                                     [this](std::size_t Offset, std::size_t Length, httplib::DataSink& Sink) {
                                         Sink.write(FGzip.data() + Offset, Length);
                                         if (Offset + Length == FGzip.size())
                                             Sent();
                                         return true;
                                     });
        });
        // after the list, whose path this pattern matches too
        FServer.Http().Get(std::string(DetailFolderPath) + R"(.+\.json)", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(FDetail, "application/json");
            ++FDetails;
        });
        FServer.Start();
    }
    QString BaseUrl() const { return FServer.BaseUrl(); }
    std::size_t Answers() const
    {
        std::lock_guard lock(FLock);
        return FSent.size();
    }
    int DetailAnswers() const { return FDetails.load(); }
    int Reports() const { return FReports; }
    // When the last byte of the Index-th list answer (from 0) was sent.
    std::optional<TClock::time_point> SentAt(std::size_t Index) const
    {
        std::lock_guard lock(FLock);
        return Index < FSent.size() ? std::optional(FSent[Index]) : std::nullopt;
    }

private:
    void Sent()
    {
        std::lock_guard lock(FLock);
        FSent.push_back(TClock::now());
    }

    std::string FGzip;
    std::string FDetail;
    std::atomic<int> FDetails{0};
    int FReports;
    mutable std::mutex FLock;
    std::vector<TClock::time_point> FSent;
    THttpsServer FServer;  // last: it stops before the members its handlers read go
};

// The viewer's window on the server, in a scratch folder of its own.
class TFeedWindow {
public:
    TFeedWindow(const QString& Program, const TListServer& Server, const TServerCert& Cert, int Interval)
    {
        FProcess.start(Program, {Server.BaseUrl(), Cert.CaFile, FFolder.path(), QString::number(Interval),
                                 QString::number(Server.Reports())});
        FProcess.waitForStarted();
    }
    ~TFeedWindow()
    {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
    // When the summary of the newest report was first painted; none within Timeout.
    std::optional<TClock::time_point> WaitShown(std::chrono::milliseconds Timeout)
    {
        const auto end = TClock::now() + Timeout;
        while (TClock::now() < end) {
            if (!FProcess.canReadLine() && !FProcess.waitForReadyRead(100))
                continue;
            const QByteArray line = FProcess.readLine().trimmed();
            if (line.startsWith("shown "))
                return TClock::time_point(std::chrono::nanoseconds(line.mid(6).toLongLong()));
        }
        return std::nullopt;
    }
    qint64 Pid() const { return FProcess.processId(); }

private:
    QTemporaryDir FFolder;
    QProcess FProcess;
};

// Milliseconds from the list's last byte sent to the newest report shown, for a window
// started afresh; negative when it was not shown.
double ShownAfterListMs(const QString& Program, const TListServer& Server, const TServerCert& Cert)
{
    const std::size_t answer = Server.Answers();
    TFeedWindow window(Program, Server, Cert, IdleInterval);
    const auto shown = window.WaitShown(30s);
    const auto sent = Server.SentAt(answer);
    if (!shown || !sent)
        return -1;
    return std::chrono::duration<double, std::milli>(*shown - *sent).count();
}

struct TWakeUps {
    double Viewer = 0;
    double Plain = 0;
};

// Both windows started together; once the viewer has shown the newest report, got its
// details and settled, the wake-ups of each over the same IdleSpan.
TWakeUps IdleWakeUpsPerSecond(const QString& Program, const QString& Plain, const TListServer& Server,
                              const TServerCert& Cert)
{
    const int details = Server.DetailAnswers();
    TFeedWindow window(Program, Server, Cert, IdleInterval);
    QProcess plain;
    plain.start(Plain, {});
    plain.waitForStarted();
    if (!window.WaitShown(30s))
        std::fprintf(stderr, "bench_window: the viewer showed no report\n");
    for (int waited = 0; Server.DetailAnswers() == details && waited < 300; ++waited)
        std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(Settle);
    const auto viewerBefore = ContextSwitches(window.Pid());
    const auto plainBefore = ContextSwitches(plain.processId());
    std::this_thread::sleep_for(IdleSpan);
    const double seconds = std::chrono::duration<double>(IdleSpan).count();
    const TWakeUps result{
        static_cast<double>(WakeUpsBetween(viewerBefore, ContextSwitches(window.Pid()))) / seconds,
        static_cast<double>(WakeUpsBetween(plainBefore, ContextSwitches(plain.processId()))) / seconds};
    plain.kill();
    plain.waitForFinished(5000);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_window RUNS FEEDWINDOW PLAINWINDOW\n");
        return 2;
    }
    const int runs = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    const QString program = QString::fromLocal8Bit(argv[2]);
    const QString plain = QString::fromLocal8Bit(argv[3]);
    QTemporaryDir folder;
    const TServerCert cert = MakeServerCert(folder.path());
    TListServer server(cert, TestData("list.json"), TestData(LargestDetailDocument));

    std::vector<double> shown;
    for (int i = 0; i < runs; ++i) {
        shown.push_back(ShownAfterListMs(program, server, cert));
        std::printf("run %d: newest report shown %.1f ms after the list's last byte\n", i + 1, shown.back());
        std::fflush(stdout);
    }
    std::vector<double> viewer, plainWakeUps;
    for (int i = 0; i < std::max(1, runs / 3); ++i) {
        const TWakeUps wakeUps = IdleWakeUpsPerSecond(program, plain, server, cert);
        viewer.push_back(wakeUps.Viewer);
        plainWakeUps.push_back(wakeUps.Plain);
        std::printf("idle %d: viewer %.2f, plain window %.2f wake-ups per second\n", i + 1, wakeUps.Viewer,
                    wakeUps.Plain);
        std::fflush(stdout);
    }
    std::printf("newest report shown after the list's last byte: %.1f ms (median of %d)\n", Median(shown), runs);
    std::printf("idle wake-ups per second over %lld s, polling every %d s: viewer %.2f, plain window %.2f (median of %zu)\n",
                static_cast<long long>(IdleSpan.count()), IdleInterval, Median(viewer), Median(plainWakeUps),
                viewer.size());
    return 0;
}
