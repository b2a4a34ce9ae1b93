// A browser tab over 100,000 items captured over 200 days, grouped by day,
// with 2,000 stacks of five: the re-projection of the tab (projection,
// sections, snapshot and its publication) and the publication of one item's
// new rating, as the tab refreshes a changed item in place. The tab's own
// re-projection runs in the background: its CPU time is what the GUI thread
// spends on it, its wall time the latency until the new snapshot shows.
#include "app/browser/BrowserProjection.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimeZone>

#include <vector>

using namespace vantrel;

namespace {

constexpr int stackCount = 2000;
constexpr int stackSize = 5;

std::vector<kestrum::SessionCullable> benchItems(int count)
{
    const kestrum::MediaEndpointID endpoint{QStringLiteral("bench")};
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0), QTimeZone::utc());
    std::vector<kestrum::SessionCullable> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("IMG_%1").arg(i, 6, 10, QLatin1Char('0'));
        kestrum::Cullable cullable;
        cullable.ref = kestrum::CullableRef{endpoint, QStringLiteral("file:///card/DCIM/%1").arg(name)};
        cullable.baseName = name;
        cullable.assets.emplace_back(kestrum::MediaAssetRef{endpoint, cullable.ref.rawValue + ".JPG"},
                                     kestrum::MediaAssetKind::processed, name + ".JPG", std::nullopt, 1000 + i % 977);
        if (i % 3 == 0)
            cullable.assets.emplace_back(kestrum::MediaAssetRef{endpoint, cullable.ref.rawValue + ".CR3"},
                                         kestrum::MediaAssetKind::raw, name + ".CR3", std::nullopt, 20000 + i % 977);
        kestrum::CullableDetails details;
        details.ref = cullable.ref;
        kestrum::MediaAssetEXIFData exif;
        // 500 items a day over 200 days, in the order they were taken.
        exif.data.dateTimeOriginal = start.addSecs(qint64(i / 500) * 86400 + (i % 500) * 60);
        exif.data.offsetTimeOriginal = QStringLiteral("+02:00");
        details.exif = exif;
        kestrum::CullableMetadata metadata;
        metadata.ref = cullable.ref;
        metadata.payload.workflow.rating = i % 6;
        if (i < stackCount * stackSize) {
            metadata.payload.vantrel.stackId = QStringLiteral("stack-%1").arg(i / stackSize);
            metadata.payload.vantrel.stackPosition = i % stackSize;
        }
        details.metadata = metadata;
        items.emplace_back(cullable, details, true);
    }
    return items;
}

BrowserProjectionInput benchInput(const std::vector<kestrum::SessionCullable>& items, GridGroupingKey key)
{
    BrowserProjectionInput input;
    input.projectedSnapshots = items;
    input.allSnapshots = items;
    input.groupingKey = key;
    return input;
}

void publish(BrowserStore& store, BrowserProjection projection, GridGroupingKey key)
{
    store.publishProjection(std::move(projection.displayItems), std::move(projection.presentations), key,
                            kestrum::SortOrder::ascending, std::nullopt, std::nullopt, true,
                            store.snapshot()->browserItemIDs(), std::nullopt);
}

void BM_ProjectSectionAndPublish(benchmark::State& state, GridGroupingKey key)
{
    const auto items = benchItems(int(state.range(0)));
    const BrowserProjectionInput input = benchInput(items, key);
    BrowserStore store;
    store.replaceSourceSnapshots(items);
    publish(store, BrowserProjection::project(input), key);
    for (auto _ : state) {
        publish(store, BrowserProjection::project(input), key);
        benchmark::DoNotOptimize(store.snapshot());
    }
    state.counters["sections"] = double(store.snapshot()->sections().size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PublishOneRating(benchmark::State& state, GridGroupingKey key)
{
    const auto items = benchItems(int(state.range(0)));
    BrowserStore store;
    store.replaceSourceSnapshots(items);
    publish(store, BrowserProjection::project(benchInput(items, key)), key);
    const size_t index = items.size() / 2;
    qint64 rating = 0;
    for (auto _ : state) {
        // What the tab does for a changed item: that item's entry and cell
        // replaced, published in place.
        const kestrum::StackDisplayItem& published = store.snapshot()->displayItems()[index];
        kestrum::StackDisplayItem displayItem = published;
        kestrum::CullableDetails details = *displayItem.snapshot.details;
        details.metadata->payload.workflow.rating = ++rating % 6;
        displayItem.snapshot.details = details;
        const MediaGridItemPresentation& old = store.snapshot()->presentations()[index];
        MediaGridItemPresentation presentation = MediaGridItemPresentation::fromDisplayItem(
            displayItem, qint64(index), old.displayIndex, false, false, std::nullopt, std::nullopt);
        const kestrum::CullableRef ref = displayItem.snapshot.cullable.ref;
        std::vector<BrowserSnapshot::EntryReplacement> replacements;
        replacements.push_back({index, std::move(displayItem), std::move(presentation)});
        store.publishReplacedEntries(std::move(replacements), key, kestrum::SortOrder::ascending, std::nullopt,
                                     std::unordered_set{ref});
        benchmark::DoNotOptimize(store.snapshot());
    }
}

void BM_TabReprojection(benchmark::State& state)
{
    const auto items = benchItems(int(state.range(0)));
    const auto tab = TabContext::create();
    tab->setGridGroupingKey(GridGroupingKey::day);
    tab->browserStore().replaceSourceSnapshots(items);
    tab->browserStore().setProjectedSnapshots(items);
    const auto reproject = [&] {
        QEventLoop loop;
        tab->applyProjection(std::nullopt, [&] { loop.quit(); });
        if (tab->isProjectionPending())
            loop.exec();
    };
    reproject();
    for (auto _ : state)
        reproject();
    state.counters["sections"] = double(tab->browserStore().snapshot()->sections().size());
}

} // namespace

// Grouped by day, the measured case; ungrouped for comparison.
BENCHMARK_CAPTURE(BM_ProjectSectionAndPublish, day, GridGroupingKey::day)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PublishOneRating, day, GridGroupingKey::day)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProjectSectionAndPublish, none, GridGroupingKey::none)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PublishOneRating, none, GridGroupingKey::none)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabReprojection)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
