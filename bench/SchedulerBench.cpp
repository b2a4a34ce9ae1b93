// Dispatch overhead of the operation scheduler: a run of trivial operations
// (the runner answers success at once) on one folder endpoint, submitted and
// waited for. Reports the time per operation; the aim is well under 50 µs.
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/operations/MediaOperationScheduler.h"
#include "Kestrum/operations/ScheduledMediaOperationRun.h"
#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"

#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace kestrum;

namespace {

ScheduledMediaOperationRun makeRun(const std::shared_ptr<MediaEndpoint>& endpoint, int count, bool chained)
{
    std::vector<MediaOperationNode> nodes;
    std::vector<MediaOperationDependency> dependencies;
    nodes.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const Cullable item{CullableRef{endpoint->id(), QStringLiteral("file:///card/IMG_%1.CR3").arg(i)},
                            QStringLiteral("IMG_%1").arg(i),
                            {}};
        nodes.emplace_back(
            std::nullopt, MediaOperation(QUuid::createUuid(), MediaOperationSubject(endpoint, item, std::nullopt), {}));
        if (chained && i > 0)
            dependencies.push_back({nodes[size_t(i) - 1].id(), nodes.back().id()});
    }
    return {QUuid::createUuid(), QStringLiteral("Bench"), std::nullopt, std::nullopt,
            MediaOperationGraph(std::move(nodes), std::move(dependencies))};
}

void runScheduled(benchmark::State& state, bool chained)
{
    QLoggingCategory::setFilterRules(QStringLiteral("com.brenvik.kestrumv2.MediaOperations.info=false"));
    const auto count = int(state.range(0));
    const auto endpoint =
        std::make_shared<test::FakeMediaEndpoint>(MediaEndpointID{"card"}, MediaEndpointKind::filesystem);
    MediaOperationScheduler scheduler(
        [](const MediaOperation& operation, const std::function<bool()>&, std::stop_token) {
            return MediaOperationResult(QUuid::createUuid(), operation.id(), operation.workflowGraphOriginalRef(),
                                        MediaOperationStatus::success(), {}, {}, {}, true, std::nullopt, std::nullopt);
        });
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto run = makeRun(endpoint, count, chained);
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        const auto result = scheduler.run(run);
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        benchmark::DoNotOptimize(result);
        if (result.snapshot.progress.succeededCount != count)
            state.SkipWithError("not every operation succeeded");
    }
    state.counters["us_per_operation"] = total / double(state.iterations()) / double(count);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_SchedulerIndependentOperations(benchmark::State& state)
{
    runScheduled(state, false);
}
void BM_SchedulerChainedOperations(benchmark::State& state)
{
    runScheduled(state, true);
}

} // namespace

BENCHMARK(BM_SchedulerIndependentOperations)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SchedulerChainedOperations)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
