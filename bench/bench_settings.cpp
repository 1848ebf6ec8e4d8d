#include "app/inistore.h"
#include "app/settings.h"

#include <benchmark/benchmark.h>

#include <QLocale>

namespace {

// A settings file of Keys keys in one section, the program's own keys last: reading it is
// linear in its length, so doubling the keys doubles the time.
QByteArray ManyKeys(int Keys)
{
    QByteArray text = "[Form]\r\n";
    for (int i = 0; i < Keys; ++i)
        text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    return text + "MainLeft=10\r\n[MapColor]\r\nKenkyoBlend=0.5\r\n";
}

void BM_LoadManyKeys(benchmark::State& state)
{
    const QByteArray text = ManyKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        IniStore store;
        store.Parse(text);
        benchmark::DoNotOptimize(LoadSettings(store, QLocale::c()));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadManyKeys)->RangeMultiplier(2)->Range(10000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
