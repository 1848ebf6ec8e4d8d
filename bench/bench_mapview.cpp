#include "app/mainform.h"
#include "app/mainformui.h"
#include "app/mapview.h"
#include "benchdata.h"
#include "benchstats.h"
#include "feed/details.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_mapview";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// The 震源・震度情報 of an M7.1 earthquake: 19 prefectures, 60 areas, 1058 stations.
TJmaRec KumamotoRecord()
{
    TJmaRec rec;
    rec.ReportType = rtNormal;
    rec.OccurTime = QDateTime(QDate(2026, 7, 28), QTime(16, 27), Qt::UTC);
    rec.Epicenter = {130.7f, 32.6f};
    rec.EpicenterName = QStringLiteral("熊本県熊本地方");
    FillDetails(rec, TestData(LargestDetailDocument));
    return rec;
}

// A shown window whose feed polls an address where nothing listens.
struct TWindow {
    TWindow()
    {
        App();
        TMainFormOptions options;
        options.Endpoint = QStringLiteral("https://127.0.0.1:9");
        options.Folder = dir.path();
        options.AccessIntervalSec = 300;
        form = std::make_unique<TMainForm>(options);
        form->resize(1000, 800);
        form->show();
        QApplication::processEvents();
    }
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
};

// A report's details arrive: summary cleared and written, tree built, map composed, the
// paint box painted.
void BM_DetailsToPaintedMap(benchmark::State& state)
{
    TWindow window;
    const TJmaRec rec = KumamotoRecord();
    for (auto _ : state) {
        window.form->ShowItem(rec);
        window.form->ShowDetails(rec);
        window.form->Ui().PaintBox1->repaint();
    }
}
BENCHMARK(BM_DetailsToPaintedMap)->Unit(benchmark::kMillisecond);

// The map part of the above: the marks taken from the report, the map composed over the last
// one, the paint box painted.
void BM_MapOfDetailsPainted(benchmark::State& state)
{
    TWindow window;
    const TJmaRec rec = KumamotoRecord();
    TMapView& view = *window.form->Ui().PaintBox1;
    view.DrawShindo(rec);
    for (auto _ : state) {
        view.DrawShindo(rec);
        view.repaint();
    }
}
BENCHMARK(BM_MapOfDetailsPainted)->Unit(benchmark::kMillisecond);


// Resident memory that each shown large report adds for the rest of the run: its record
// filled from the detail document (as the feed does, each one read anew) and kept as the
// report list keeps it, then shown (summary, tree, map).
void BM_MemoryPerShownReport(benchmark::State& state)
{
    TWindow window;
    const QByteArray body = TestData(LargestDetailDocument);
    const TJmaRec model = KumamotoRecord();
    std::vector<std::unique_ptr<TJmaRec>> kept;
    const auto showMore = [&](int Count) {
        for (int i = 0; i < Count; ++i) {
            auto rec = std::make_unique<TJmaRec>(model);
            rec->Intensity = {};
            FillDetails(*rec, body);
            window.form->ShowItem(*rec);
            window.form->ShowDetails(*rec);
            window.form->Ui().PaintBox1->repaint();
            kept.push_back(std::move(rec));
        }
    };
    constexpr int reports = 1000;
    for (auto _ : state) {
        showMore(20);
        const double before = ResidentKiB().value_or(0);
        showMore(reports);
        state.counters["KiB_per_report"] = (ResidentKiB().value_or(0) - before) / reports;
    }
}
BENCHMARK(BM_MemoryPerShownReport)->Iterations(1)->Unit(benchmark::kSecond);

// One paint of the composed map in a 1000 x 600 paint box: the shown region scaled with
// interpolation, then the caption block.
void BM_PaintMapView(benchmark::State& state)
{
    TWindow window;
    const TJmaRec rec = KumamotoRecord();
    window.form->ShowItem(rec);
    window.form->ShowDetails(rec);
    window.form->Ui().PaintBox1->resize(1000, 600);
    QImage target(1000, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.form->Ui().PaintBox1->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaintMapView)->Unit(benchmark::kMillisecond);

}  // namespace
