// Projecting a tab's query over 100,000 loaded items: a filter group, then a
// sort by the file name, the capture date and an EXIF value.
#include "Kestrum/query/CullableQueryProjector.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kestrum;

namespace {

std::vector<SessionCullable> benchItems(int count)
{
    const MediaEndpointID endpoint{QStringLiteral("bench")};
    const QDateTime start(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC);
    std::vector<SessionCullable> items;
    items.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("IMG_%1").arg((i * 7919) % count);
        Cullable cullable;
        cullable.ref = CullableRef{endpoint, QStringLiteral("file:///card/DCIM/%1").arg(name)};
        cullable.baseName = name;
        cullable.assets.emplace_back(MediaAssetRef{endpoint, cullable.ref.rawValue + ".JPG"}, MediaAssetKind::processed,
                                     name + ".JPG", std::nullopt, 1000 + i % 977);
        if (i % 3 == 0)
            cullable.assets.emplace_back(MediaAssetRef{endpoint, cullable.ref.rawValue + ".CR3"}, MediaAssetKind::raw,
                                         name + ".CR3", std::nullopt, 20000 + i % 977);
        CullableDetails details;
        details.ref = cullable.ref;
        MediaAssetEXIFData exif;
        exif.data.dateTimeOriginal = start.addSecs((i * 37) % 86400);
        exif.data.offsetTimeOriginal = QStringLiteral("+02:00");
        exif.data.iso = 100 * (1 + i % 64);
        details.exif = exif;
        CullableMetadata metadata;
        metadata.ref = cullable.ref;
        metadata.payload.workflow.rating = i % 6;
        details.metadata = metadata;
        items.emplace_back(cullable, details);
    }
    return items;
}

void BM_ProjectQuery(benchmark::State& state, SortKey key, CaptureDateSortMode mode)
{
    const auto items = benchItems(int(state.range(0)));
    CullableQuery query;
    query.sort = CullableSortDescriptor{key, SortOrder::descending, mode};
    query.filter.groups = {
        FilterGroup{{},
                    {},
                    {FilterPredicate{FilterPredicate::Kind::rejected}, FilterPredicate{FilterPredicate::Kind::rawOnly}},
                    true}};
    const auto now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        auto projection =
            CullableQueryProjector::project(items, query, MediaEndpointKind::filesystem, now, QCalendar());
        benchmark::DoNotOptimize(projection);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK_CAPTURE(BM_ProjectQuery, fileName, SortKey::fileName, CaptureDateSortMode::chronological)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProjectQuery, captureDate, SortKey::captureDate, CaptureDateSortMode::chronological)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProjectQuery, cameraClock, SortKey::captureDate, CaptureDateSortMode::cameraClock)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProjectQuery, iso, SortKey::iso, CaptureDateSortMode::chronological)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
