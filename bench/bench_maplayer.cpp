#include "basemap/maplayer.h"

#include <benchmark/benchmark.h>

namespace {

// The whole paint as the viewer does it once: the built-in coded image read in place, one
// pass over its rows under the default colours (every class by gradient, borders lightened).
// Each paint hands the image's pages back, so each iteration reads them in again, as the one
// paint of a run does.
void BM_MakeMap(benchmark::State& State)
{
    TMapLayer layer;
    QImage target(layer.Width(), layer.Height(), QImage::Format_ARGB32);
    const TDrawMapRec colors;
    for (auto _ : State) {
        layer.MakeMap(colors, target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_MakeMap)->Unit(benchmark::kMillisecond);

}  // namespace
