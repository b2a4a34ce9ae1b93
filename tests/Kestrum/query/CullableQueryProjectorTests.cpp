#include "Kestrum/query/CullableQueryProjector.h"

#include "tests/support/TestEndpoint.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdio>

using namespace kestrum;

namespace {

SessionCullable projectorItem(const QString& name, std::optional<std::int64_t> rating, bool complete,
                              std::vector<MediaAssetKind> kinds = {MediaAssetKind::processed}, qint64 size = 10)
{
    Cullable cullable;
    cullable.ref = CullableRef{vantrel::test::testEndpoint, name};
    cullable.baseName = name;
    for (const auto kind : kinds)
        cullable.assets.emplace_back(MediaAssetRef{cullable.ref.endpointID, name + toString(kind)}, kind, name,
                                     std::nullopt, size);
    if (!complete && !rating)
        return SessionCullable(cullable);
    CullableDetails details;
    details.ref = cullable.ref;
    CullableMetadata metadata;
    metadata.ref = cullable.ref;
    metadata.payload.workflow.rating = rating;
    details.metadata = metadata;
    return SessionCullable(cullable, details, complete);
}

std::vector<QString> projectedNames(const CullableProjection& projection)
{
    std::vector<QString> names;
    for (const auto& item : projection.items)
        names.push_back(item.cullable.ref.rawValue);
    return names;
}

CullableProjection projectItems(const std::vector<SessionCullable>& items, const CullableQuery& query,
                                std::optional<MediaEndpointKind> kind = MediaEndpointKind::filesystem)
{
    return CullableQueryProjector::project(items, query, kind, QDateTime::currentDateTimeUtc(), QCalendar());
}

TEST(CullableQueryProjectorTest, NarrowingAndEmptyFilters)
{
    const std::vector items{projectorItem("a", 1, true), projectorItem("b", 2, true), projectorItem("c", 3, true)};
    CullableQuery query;
    query.sort.key = SortKey::fileSize;
    // Groups without predicates let everything pass.
    query.filter.groups.push_back(FilterGroup{});
    EXPECT_EQ(projectedNames(projectItems(items, query)), (std::vector<QString>{"a", "b", "c"}));

    query.narrowingRefs = std::unordered_set{items[2].cullable.ref, items[0].cullable.ref,
                                             CullableRef{vantrel::test::testEndpoint, "gone"}};
    EXPECT_EQ(projectedNames(projectItems(items, query)), (std::vector<QString>{"a", "c"}));

    query.narrowingRefs = std::unordered_set<CullableRef>{};
    const auto none = projectItems(items, query);
    EXPECT_TRUE(none.items.empty());
    EXPECT_TRUE(none.missingDetailsForAccurateEvaluation.empty());
}

TEST(CullableQueryProjectorTest, FilterGroupsDecideOrLeaveItemsUndecided)
{
    using K = FilterPredicate::Kind;
    const auto rawIncomplete = projectorItem("raw", std::nullopt, false, {MediaAssetKind::raw});
    const auto jpegIncomplete = projectorItem("jpeg", std::nullopt, false);
    const auto rejected = projectorItem("rejected", -1, true);
    const auto rated = projectorItem("rated", 4, true);
    const std::vector items{rawIncomplete, jpegIncomplete, rejected, rated};

    struct Case {
        const char* name;
        std::vector<FilterGroup> groups;
        std::vector<QString> passing;
        std::unordered_set<CullableRef> missing;
    };
    const Case cases[] = {
        {"a file predicate decides without details",
         {FilterGroup{{}, {}, {FilterPredicate{K::rejected}, FilterPredicate{K::hasRaw}}, false}},
         {"raw", "rejected"},
         {jpegIncomplete.cullable.ref}},
        {"a negated group excludes what it matches",
         {FilterGroup{{}, {}, {FilterPredicate{K::rejected}}, true}},
         {"rated"},
         {rawIncomplete.cullable.ref, jpegIncomplete.cullable.ref}},
        {"undecided first, excluded second: neither passing nor missing",
         {FilterGroup{{}, {}, {FilterPredicate{K::flagged}}, false},
          FilterGroup{{}, {}, {FilterPredicate{K::hasRaw}}, false}},
         {},
         {rawIncomplete.cullable.ref}},
        {"unflagged holds for items that are not rejected",
         {FilterGroup{{}, {}, {FilterPredicate{K::unflagged}}, false}},
         {"rated"},
         {rawIncomplete.cullable.ref, jpegIncomplete.cullable.ref}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CullableQuery query;
        query.sort.key = SortKey::fileName;
        query.filter.groups = c.groups;
        const auto projection = projectItems(items, query);
        auto names = projectedNames(projection);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.passing);
        EXPECT_EQ(projection.missingDetailsForAccurateEvaluation, c.missing);
    }
}

TEST(CullableQueryProjectorTest, SortsStablyAndListsItemsWhosePlaceNeedsDetails)
{
    const std::vector items{projectorItem("img10", 2, true, {MediaAssetKind::processed}, 30),
                            projectorItem("img2", std::nullopt, false, {MediaAssetKind::processed}, 10),
                            projectorItem("img1", 2, true, {MediaAssetKind::processed}, 20)};
    struct Case {
        SortKey key;
        SortOrder order;
        std::vector<QString> expected;
        std::size_t missingCount;
    };
    const Case cases[] = {
        {SortKey::fileName, SortOrder::ascending, {"img1", "img2", "img10"}, 0},
        {SortKey::fileName, SortOrder::descending, {"img10", "img2", "img1"}, 0},
        {SortKey::fileSize, SortOrder::ascending, {"img2", "img1", "img10"}, 0},
        // Equal ratings fall back to the name; the item without details is
        // listed as missing and comes last.
        {SortKey::rating, SortOrder::descending, {"img10", "img1", "img2"}, 1},
        // No item has a capture time: all tie and go by name.
        {SortKey::captureDate, SortOrder::ascending, {"img1", "img2", "img10"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((toString(c.key) + " " + toString(c.order)).toStdString());
        CullableQuery query;
        query.sort = CullableSortDescriptor{c.key, c.order, CaptureDateSortMode::chronological};
        const auto projection = projectItems(items, query);
        EXPECT_EQ(projectedNames(projection), c.expected);
        EXPECT_EQ(projection.missingDetailsForAccurateEvaluation.size(), c.missingCount);
    }
    // From the photo library the capture date needs no details.
    CullableQuery byDate;
    EXPECT_TRUE(
        projectItems(items, byDate, MediaEndpointKind::applePhotos).missingDetailsForAccurateEvaluation.empty());
}

TEST(CullableQueryProjectorTest, FilterSortAndNarrowingTogether)
{
    using K = FilterPredicate::Kind;
    // Rated items with complete details, one RAW item without details, one
    // JPEG without details and one item with details that are not complete.
    auto partial = projectorItem("partial", 5, false, {MediaAssetKind::raw});
    const std::vector items{projectorItem("r3", 3, true, {MediaAssetKind::raw}),
                            projectorItem("jpeg", std::nullopt, false),
                            projectorItem("r1", 1, true, {MediaAssetKind::raw, MediaAssetKind::processed}),
                            projectorItem("raw", std::nullopt, false, {MediaAssetKind::raw}),
                            partial,
                            projectorItem("outside", 5, true, {MediaAssetKind::raw})};
    CullableQuery query;
    query.filter.groups = {FilterGroup{{}, {}, {FilterPredicate{K::flagged}, FilterPredicate{K::hasRaw}}, false},
                           FilterGroup{{}, {}, {}, true}};
    query.sort = CullableSortDescriptor{SortKey::rating, SortOrder::descending, CaptureDateSortMode::chronological};
    query.narrowingRefs = std::unordered_set<CullableRef>{};
    for (const auto& item : items) {
        if (item.cullable.ref.rawValue != "outside")
            query.narrowingRefs->insert(item.cullable.ref);
    }
    const auto projection = projectItems(items, query);
    // The JPEG without details is undecided; "raw" passes through hasRaw but
    // has no rating to sort by; "partial" has its rating from incomplete
    // details, which is enough for a metadata key.
    EXPECT_EQ(projectedNames(projection), (std::vector<QString>{"partial", "r3", "r1", "raw"}));
    EXPECT_EQ(projection.missingDetailsForAccurateEvaluation,
              (std::unordered_set<CullableRef>{items[1].cullable.ref, items[3].cullable.ref}));

    // An EXIF key needs complete details: "partial" is listed too.
    query.sort.key = SortKey::iso;
    EXPECT_EQ(projectItems(items, query).missingDetailsForAccurateEvaluation,
              (std::unordered_set<CullableRef>{items[1].cullable.ref, items[3].cullable.ref, partial.cullable.ref}));
    // The file name never needs details.
    query.sort.key = SortKey::fileName;
    EXPECT_EQ(projectItems(items, query).missingDetailsForAccurateEvaluation,
              (std::unordered_set<CullableRef>{items[1].cullable.ref}));
}

TEST(CullableQueryProjectorTest, SortNeedsDetailsByKeySource)
{
    const auto none = projectorItem("none", std::nullopt, false);
    const auto partial = projectorItem("partial", 1, false);
    const auto complete = projectorItem("complete", 1, true);
    for (const auto key : allSortKeys) {
        SCOPED_TRACE(toString(key).toStdString());
        const bool files = key == SortKey::modificationDate || key == SortKey::fileName || key == SortKey::fileType ||
                           key == SortKey::fileSize;
        const auto kind = MediaEndpointKind::filesystem;
        EXPECT_EQ(CullableQueryProjector::sortNeedsDetails(key, none, kind), !files);
        EXPECT_EQ(CullableQueryProjector::sortNeedsDetails(key, partial, kind), needsEXIFDetails(key));
        EXPECT_FALSE(CullableQueryProjector::sortNeedsDetails(key, complete, kind));
        EXPECT_EQ(CullableQueryProjector::sortNeedsDetails(key, none, MediaEndpointKind::applePhotos),
                  !files && key != SortKey::captureDate);
        EXPECT_EQ(CullableQueryProjector::sortNeedsDetails(key, none, std::nullopt), !files);
    }
}

TEST(CullableQueryProjectorTest, ItemsTheOrderDoesNotSeparateKeepTheirInputOrder)
{
    // Two listings of one item (same reference and name) tie completely.
    const std::vector items{projectorItem("b", 1, true, {MediaAssetKind::processed}, 30),
                            projectorItem("a", 1, true, {MediaAssetKind::processed}, 20),
                            projectorItem("a", 1, true, {MediaAssetKind::processed}, 10)};
    for (const auto order : {SortOrder::ascending, SortOrder::descending}) {
        CullableQuery query;
        query.sort = CullableSortDescriptor{SortKey::rating, order, CaptureDateSortMode::chronological};
        const auto projection = projectItems(items, query);
        ASSERT_EQ(projection.items.size(), 3u);
        const auto a = order == SortOrder::ascending ? 0 : 1;
        EXPECT_EQ(projection.items[a].cullable.assets.front().byteSize, 20);
        EXPECT_EQ(projection.items[a + 1].cullable.assets.front().byteSize, 10);
    }
}

TEST(CullableQueryProjectorTest, ProjectsAHundredThousandItemsQuickly)
{
    using K = FilterPredicate::Kind;
    std::vector<SessionCullable> items;
    items.reserve(100'000);
    for (int i = 0; i < 100'000; ++i) {
        const auto kinds = i % 3 == 0 ? std::vector{MediaAssetKind::raw, MediaAssetKind::processed}
                                      : std::vector{MediaAssetKind::processed};
        items.push_back(projectorItem(QStringLiteral("IMG_%1").arg((i * 7919) % 100'000), i % 6, i % 10 != 0, kinds,
                                      1000 + (i * 31) % 977));
    }
    struct Case {
        SortKey key;
        bool filtered;
    };
    for (const auto& c : {Case{SortKey::fileName, false}, Case{SortKey::captureDate, false},
                          Case{SortKey::rating, true}, Case{SortKey::fileSize, true}}) {
        SCOPED_TRACE(toString(c.key).toStdString());
        CullableQuery query;
        query.sort.key = c.key;
        if (c.filtered)
            query.filter.groups = {
                FilterGroup{{}, {}, {FilterPredicate{K::rejected}, FilterPredicate{K::hasRaw}}, true}};
        QElapsedTimer timer;
        timer.start();
        const auto projection = projectItems(items, query);
        const auto elapsed = timer.elapsed();
        EXPECT_FALSE(projection.items.empty());
        // Generous for an unoptimised build on a slow machine.
        EXPECT_LT(elapsed, 15'000);
        std::printf("[ timing   ] %s: %lld ms\n", qPrintable(toString(c.key)), static_cast<long long>(elapsed));
    }
}

} // namespace
