#include "Kestrum/query/CullableQueryProjector.h"

#include "Kestrum/core/TextCompare.h"
#include "Kestrum/query/QueryCalendar.h"

#include <algorithm>
#include <compare>

namespace kestrum::CullableQueryProjector {

namespace {

enum class ProjectedFilterResult { passes, excluded, undecided };

ProjectedFilterResult applyFilter(const FilterConfig& filter, const SessionCullable& item,
                                  std::optional<MediaEndpointKind> endpointKind, const QDateTime& now,
                                  const QueryCalendar& calendar)
{
    bool undecided = false;
    for (const auto& group : filter.groups) {
        if (group.predicates.empty())
            continue;
        auto outcome = FilterOutcome::noMatch;
        for (const auto& predicate : group.predicates) {
            const auto one = predicate.evaluate(item, endpointKind, now, calendar);
            if (one == FilterOutcome::match) {
                outcome = FilterOutcome::match;
                break;
            }
            if (one == FilterOutcome::unknown)
                outcome = FilterOutcome::unknown;
        }
        if (outcome == FilterOutcome::unknown) {
            undecided = true;
            continue;
        }
        const bool matched = outcome == FilterOutcome::match;
        if (matched == group.isNegated)
            return ProjectedFilterResult::excluded;
    }
    return undecided ? ProjectedFilterResult::undecided : ProjectedFilterResult::passes;
}

std::optional<std::int64_t> projectedRating(const SessionCullable& item)
{
    if (!item.details || !item.details->metadata)
        return std::nullopt;
    return item.details->metadata->payload.workflow.rating;
}

// Absent values first; the order is reversed as a whole for descending.
template <typename T> std::weak_ordering compareOptional(const std::optional<T>& a, const std::optional<T>& b)
{
    if (!a || !b)
        return a.has_value() <=> b.has_value();
    if (*a < *b)
        return std::weak_ordering::less;
    if (*b < *a)
        return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

std::weak_ordering compareByKey(SortKey key, const SessionCullable& a, const SessionCullable& b)
{
    switch (key) {
    case SortKey::captureDate:
        return compareOptional(a.captureDate(), b.captureDate());
    case SortKey::fileName: {
        const int order =
            localizedStandardCompare(a.cullable.baseName.value_or(QString()), b.cullable.baseName.value_or(QString()));
        return order <=> 0;
    }
    case SortKey::fileSize:
        return compareOptional(a.cullable.totalByteSize(), b.cullable.totalByteSize());
    case SortKey::rating:
        return compareOptional(projectedRating(a), projectedRating(b));
    default:
        // Other keys do not separate items yet: they keep their order.
        return std::weak_ordering::equivalent;
    }
}

} // namespace

bool sortNeedsDetails(SortKey key, const SessionCullable& item, std::optional<MediaEndpointKind> endpointKind)
{
    switch (key) {
    case SortKey::captureDate:
        if (endpointKind == MediaEndpointKind::applePhotos)
            return false;
        return !item.detailsAreComplete;
    case SortKey::iso:
    case SortKey::cameraMake:
    case SortKey::cameraModel:
    case SortKey::lensModel:
    case SortKey::focalLength:
    case SortKey::focalLength35mm:
    case SortKey::aperture:
    case SortKey::shutterSpeed:
    case SortKey::exposureBias:
    case SortKey::imageWidth:
    case SortKey::imageHeight:
    case SortKey::megapixels:
        return !item.detailsAreComplete;
    case SortKey::rating:
    case SortKey::colorLabel:
    case SortKey::flagStatus:
    case SortKey::favoriteStatus:
    case SortKey::title:
    case SortKey::creator:
        return !item.details.has_value();
    case SortKey::modificationDate:
    case SortKey::fileName:
    case SortKey::fileType:
    case SortKey::fileSize:
        return false;
    }
    return false;
}

CullableProjection project(const std::vector<SessionCullable>& items, const CullableQuery& query,
                           std::optional<MediaEndpointKind> endpointKind, const QDateTime& now,
                           const QCalendar& calendar)
{
    CullableProjection projection;
    const QueryCalendar filterCalendar(calendar);
    const bool filterIsEmpty = query.filter.isEmpty();
    for (const auto& item : items) {
        if (query.narrowingRefs && !query.narrowingRefs->contains(item.cullable.ref))
            continue;
        if (!filterIsEmpty) {
            const auto result = applyFilter(query.filter, item, endpointKind, now, filterCalendar);
            if (result == ProjectedFilterResult::excluded)
                continue;
            if (result == ProjectedFilterResult::undecided) {
                projection.missingDetailsForAccurateEvaluation.insert(item.cullable.ref);
                continue;
            }
        }
        if (sortNeedsDetails(query.sort.key, item, endpointKind))
            projection.missingDetailsForAccurateEvaluation.insert(item.cullable.ref);
        projection.items.push_back(item);
    }
    const bool descending = query.sort.order == SortOrder::descending;
    std::stable_sort(projection.items.begin(), projection.items.end(),
                     [&](const SessionCullable& a, const SessionCullable& b) {
                         const auto order = compareByKey(query.sort.key, a, b);
                         return descending ? order > 0 : order < 0;
                     });
    return projection;
}

} // namespace kestrum::CullableQueryProjector
