#include "basemap/drawmaprec.h"
#include "basemap/maplayer.h"
#include "benchdata.h"
#include "intensitymap/createshindoimage.h"
#include "intensitymap/imagelist.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

namespace {

// The areas of the largest real report: 60 areas in 19 prefectures, intensities 1 to 7.
std::vector<TShindListRec> RealMarks()
{
    const auto document = nlohmann::json::parse(TestData(LargestDetailDocument).toStdString());
    std::vector<TShindListRec> marks;
    for (const auto& pref : document.at("/Body/Intensity/Observation/Pref"_json_pointer))
        for (const auto& area : pref.at("Area")) {
            TShindListRec mark;
            mark.Caption = QString::fromStdString(area.at("Name").get<std::string>());
            mark.ImageIndex = ShindoToImageIndex(QString::fromStdString(area.at("MaxInt").get<std::string>()));
            marks.push_back(mark);
        }
    return marks;
}

// Composes the largest real report again and again, into the same bitmap or a new one.
void DrawRealReport(benchmark::State& state, bool NewBitmap)
{
    TMapLayer layer;
    TCreateShindoImage composer(layer, TDrawMapRec(), ImageList1(), 103, 36);
    const std::vector<TShindListRec> marks = RealMarks();
    const QPointF epicenter(130.7f, 32.6f);
    QImage bitmap;
    TRect rect;
    TLabelPosition position = lpNone;
    for (auto _ : state) {
        if (NewBitmap)
            bitmap = QImage();
        std::vector<TShindListRec> list = marks;
        benchmark::DoNotOptimize(composer.DrawNow(list, epicenter, bitmap, rect, position));
    }
}

// The map of one report, as the window composes it each time a report is shown: over the
// map shown before.
void BM_DrawNow_RealReport(benchmark::State& state)
{
    DrawRealReport(state, false);
}
BENCHMARK(BM_DrawNow_RealReport)->Unit(benchmark::kMillisecond);

// The first map of the run: the base map doubled into a new bitmap, then the icons.
void BM_DrawNow_FirstMap(benchmark::State& state)
{
    DrawRealReport(state, true);
}
BENCHMARK(BM_DrawNow_FirstMap)->Unit(benchmark::kMillisecond);

}  // namespace
