#include "Kestrum/query/CullableQueryProjector.h"

#include "Kestrum/query/CullableSorter.h"
#include "Kestrum/query/QueryCalendar.h"

namespace kestrum::CullableQueryProjector {

namespace {

enum class ProjectedFilterResult { passes, excluded, undecided };

// The one place the projection asks the filter model about an item.
FilterOutcome evaluatePredicate(const FilterPredicate& predicate, const SessionCullable& item,
                                std::optional<MediaEndpointKind> endpointKind, const QDateTime& now,
                                const QueryCalendar& calendar)
{
    return predicate.evaluate(item, endpointKind, now, calendar);
}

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
            const auto one = evaluatePredicate(predicate, item, endpointKind, now, calendar);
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

} // namespace

bool sortNeedsDetails(SortKey key, const SessionCullable& item, std::optional<MediaEndpointKind> endpointKind)
{
    if (key == SortKey::captureDate && endpointKind == MediaEndpointKind::applePhotos)
        return false;
    if (needsEXIFDetails(key))
        return !item.detailsAreComplete;
    switch (key) {
    case SortKey::rating:
    case SortKey::colorLabel:
    case SortKey::flagStatus:
    case SortKey::favoriteStatus:
    case SortKey::title:
    case SortKey::creator:
        return !item.details.has_value();
    default:
        return false;
    }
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
    CullableSorter::sort(projection.items, query.sort);
    return projection;
}

} // namespace kestrum::CullableQueryProjector
