#include "commands.h"
#include "reportmap.h"

#include "alert/alerter.h"
#include "alert/copymap.h"
#include "app/appid.h"
#include "core/log.h"
#include "feed/jmaaccess.h"
#include "feed/recordjson.h"

#include <QCoreApplication>
#include <QObject>
#include <QSet>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The signal handler writes a byte here; the event loop, which otherwise sleeps until the
// feed pushes something, wakes on it and quits.
int stopPipe[2] = {-1, -1};

extern "C" void RequestStop(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(stopPipe[1], &byte, 1);
}

struct TWatchOptions {
    int Interval = DefaultAccessInterval;
    bool Details = false;
    bool Notify = false;
    QString IniPath;
    TFeedEndpoint Endpoint;
};

std::optional<TWatchOptions> ParseOptions(const QStringList& Args)
{
    TWatchOptions options;
    for (qsizetype i = 0; i < Args.size(); ++i) {
        const QString& arg = Args[i];
        const bool hasValue = i + 1 < Args.size();
        if (arg == QLatin1String("--details")) {
            options.Details = true;
        } else if (arg == QLatin1String("--notify")) {
            options.Notify = true;
        } else if (arg == QLatin1String("--ini") && hasValue) {
            options.IniPath = Args[++i];
        } else if (arg == QLatin1String("--interval") && hasValue) {
            bool ok = false;
            options.Interval = Args[++i].toInt(&ok);
            if (!ok || options.Interval < 1 || options.Interval > MaxAccessInterval)
                return std::nullopt;
        } else if (arg == QLatin1String("--endpoint") && hasValue) {
            options.Endpoint.BaseUrl = Args[++i];
        } else if (arg == QLatin1String("--ca-file") && hasValue) {
            options.Endpoint.CaFile = Args[++i];
        } else {
            return std::nullopt;
        }
    }
    if (!options.IniPath.isEmpty() && !options.Notify)
        return std::nullopt;
    return options;
}

void PrintLine(const nlohmann::ordered_json& Line)
{
    std::printf("%s\n", Line.dump().c_str());
    std::fflush(stdout);
}

// The window's side of the feed without a window: takes new reports as the window does when
// the feed pushes them, keeps their records, asks for their details when told to or when an
// alert wants them, and hands the reports to the alerts.
class TWatcher {
public:
    TWatcher(bool Details, const std::optional<TSettings>& Alerts)
        : FDetails(Details)
    {
        if (!Alerts)
            return;
        TAlertOutlets outlets;
        outlets.AppId = QString::fromLatin1(AppId);
        FAlerter = std::make_unique<TAlerter>(Alerts->Notify, outlets);
        FMap = std::make_unique<TReportMap>(Alerts->MapColors);
        // No window to show: of the two actions, the copy of the map still serves.
        QObject::connect(FAlerter.get(), &TAlerter::CopyMapRequested, FAlerter.get(),
                         [this](const QString& Json) { CopyMap(Json); });
    }
    ~TWatcher()
    {
        while (auto* envelope = PopRec(&EqHistList))
            delete envelope;
    }
    void Drain()
    {
        while (auto* envelope = PopRec(&EqHistList)) {
            std::unique_ptr<TEqHistRec> owned(envelope);
            PrintLine(RecordToJson(*owned->JmaRec));
            FRecords.push_back(std::move(owned->JmaRec));
            TJmaRec* rec = FRecords.back().get();
            if (FAlerter && FAlerter->TakeReport(*rec, owned->Backlog))
                FAlertDetails.insert(rec);
            if ((FDetails || FAlertDetails.contains(rec)) && !rec->Json.isEmpty())
                PushRec(&DetailRequestList, rec);
        }
        while (auto* rec = PopRec(&DetailResultList)) {
            if (FDetails)
                PrintLine(DetailsToJson(*rec));
            if (FAlertDetails.remove(rec))
                TakeDetails(*rec);
        }
    }

    TEqHistList EqHistList;
    TDetailList DetailRequestList;
    TDetailList DetailResultList;

private:
    // Runs in a queued call of the event loop: a map that cannot be composed (no base map,
    // no memory) is logged and the watch goes on.
    void TakeDetails(const TJmaRec& Rec)
    {
        try {
            FDetailed.insert(&Rec);
            FAlerter->TakeDetails(Rec, [this, &Rec] { return FMap->RegionOfInterest(Rec); });
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("TWatcher.TakeDetails"), QString::fromUtf8(e.what()));
        }
    }

    // The map is composed again rather than kept: a long watch would otherwise hold one
    // picture per alert for the whole run.
    void CopyMap(const QString& Json)
    {
        const TJmaRec* rec = DetailedRecord(Json);
        CopyAlertMap([this, rec] { return rec ? FMap->RegionOfInterest(*rec) : QImage(); }, Json,
                     QStringLiteral("TWatcher.CopyMap"));
    }

    // The newest record of the document Json whose details the alerts took; none without one.
    const TJmaRec* DetailedRecord(const QString& Json) const
    {
        for (auto it = FRecords.rbegin(); it != FRecords.rend(); ++it)
            if ((*it)->Json == Json && FDetailed.contains(it->get()))
                return it->get();
        return nullptr;
    }

    bool FDetails;
    std::vector<std::unique_ptr<TJmaRec>> FRecords;
    std::unique_ptr<TAlerter> FAlerter;
    std::unique_ptr<TReportMap> FMap;
    QSet<const TJmaRec*> FAlertDetails;  // reports whose details the alerts wait for
    QSet<const TJmaRec*> FDetailed;  // reports whose details the alerts took, for the copy action
};

int Watch(const QStringList& Args)
{
    const auto options = ParseOptions(Args);
    if (!options)
        return UsageError("watch");
    std::optional<TSettings> alerts;
    if (options->Notify) {
        alerts = SettingsFrom(options->IniPath);
        if (!alerts)
            return 2;
    }
    AccessInterval = options->Interval;
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        PrintError(QStringLiteral("cannot make the stop pipe"));
        return 1;
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    QSocketNotifier stopNotifier(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &stopNotifier, [] { QCoreApplication::quit(); });

    QObject context;
    TWatcher watcher(options->Details, alerts);
    const auto drainLater = [&context, &watcher] {
        QMetaObject::invokeMethod(&context, [&watcher] { watcher.Drain(); }, Qt::QueuedConnection);
    };
    watcher.EqHistList.SetPushHook(drainLater);
    watcher.DetailResultList.SetPushHook(drainLater);
    auto feed = std::make_unique<TJMAAccess>(
        options->Endpoint, &watcher.EqHistList, &watcher.DetailRequestList, &watcher.DetailResultList,
        [](bool) {}, [&context](std::function<void()> Fn) { QMetaObject::invokeMethod(&context, std::move(Fn), Qt::QueuedConnection); });
    feed->Start();
    QCoreApplication::exec();
    // The thread goes first: it may still be filling a record that the watcher owns.
    feed.reset();
    watcher.EqHistList.SetPushHook({});
    watcher.DetailResultList.SetPushHook({});
    return 0;
}

[[maybe_unused]] const bool registered
    = RegisterCommand("watch",
                      "watch [--interval SECONDS (1 to " + std::to_string(MaxAccessInterval)
                          + ")] [--details] [--notify [--ini FILE]] [--endpoint URL] [--ca-file FILE]",
                      Watch);

}  // namespace
