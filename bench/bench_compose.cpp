#include "basemap/drawmaprec.h"
#include "basemap/maplayer.h"
#include "benchdata.h"
#include "feed/details.h"
#include "intensitymap/areamarks.h"
#include "intensitymap/createshindoimage.h"
#include "intensitymap/imagelist.h"

#include <benchmark/benchmark.h>

namespace {

// The marks of the largest real report as the viewer takes them: 60 areas in 19 prefectures,
// intensities 1 to 7.
std::vector<TShindListRec> RealMarks()
{
    TJmaRec rec;
    FillDetails(rec, TestData(LargestDetailDocument));
    return AreaMarks(rec.Intensity);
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
