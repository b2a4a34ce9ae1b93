// Sorting a card's worth of file names in the browser's order.
#include "Kestrum/core/TextCompare.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

static void BM_SortFileNamesFinderOrder(benchmark::State& state)
{
    QStringList names;
    std::mt19937 random(42);
    for (int i = 0; i < state.range(0); ++i)
        names.append(QStringLiteral("IMG_%1.CR3").arg(random() % 100000));
    for (auto _ : state) {
        QStringList copy = names;
        std::sort(copy.begin(), copy.end(), [](const QString& a, const QString& b) {
            return kestrum::localizedStandardLess(a, b);
        });
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortFileNamesFinderOrder)->Arg(2000)->Arg(100000);

BENCHMARK_MAIN();
