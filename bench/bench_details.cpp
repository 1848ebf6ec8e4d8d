#include "benchdata.h"
#include "feed/details.h"

#include <benchmark/benchmark.h>

namespace {

// Parsing the document and writing the intensity tree back out as JSON text.
void BM_FillDetails(benchmark::State& state)
{
    const QByteArray body = TestData(LargestDetailDocument);
    for (auto _ : state) {
        TJmaRec rec;
        benchmark::DoNotOptimize(FillDetails(rec, body));
        benchmark::DoNotOptimize(&rec.Intensity);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_FillDetails)->Unit(benchmark::kMillisecond);

}  // namespace
