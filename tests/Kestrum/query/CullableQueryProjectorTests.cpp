#include "Kestrum/query/CullableQueryProjector.h"

#include "tests/support/TestEndpoint.h"

#include <gtest/gtest.h>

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
        // Equal ratings keep their order; the item without details is listed.
        {SortKey::rating, SortOrder::descending, {"img10", "img1", "img2"}, 1},
        {SortKey::captureDate, SortOrder::ascending, {"img10", "img2", "img1"}, 1},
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

} // namespace
