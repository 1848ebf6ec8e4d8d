#include "benchdata.h"
#include "feed/eqlist.h"

#include <benchmark/benchmark.h>

namespace {

// The first poll: all 629 entries of a real list document become records.
void BM_ReadEqList_First(benchmark::State& state)
{
    const QByteArray body = TestData("list.json");
    for (auto _ : state) {
        TJmaRecList records;
        ReadEqList(body, {}, records);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ReadEqList_First)->Unit(benchmark::kMillisecond);

// A list whose newest entry was taken before (an unchanged list is not parsed at all): the
// walk reads one entry and skips the rest.
void BM_ReadEqList_Unchanged(benchmark::State& state)
{
    const QByteArray body = TestData("list.json");
    TJmaRecList first;
    ReadEqList(body, {}, first);
    const QSet<QString> taken{first.front()->Json};
    for (auto _ : state) {
        TJmaRecList records;
        ReadEqList(body, taken, records);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_ReadEqList_Unchanged)->Unit(benchmark::kMillisecond);

}  // namespace
