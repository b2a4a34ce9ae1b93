#pragma once

#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/query/CullableProjection.h"
#include "Kestrum/query/CullableQuery.h"

#include <QCalendar>
#include <QDateTime>

#include <optional>
#include <vector>

namespace kestrum {

// Applies a query to a list of session items. Pure; may run on any thread.
namespace CullableQueryProjector {

// The items within the narrowing refs (in their input order) that pass the
// filter, stably sorted by the descriptor (CullableSorter). A filter passes
// every item when no group holds a predicate; otherwise each group with
// predicates is walked in order, a group stopping at its first match. An
// item excluded by a group is dropped at once and not listed; an item with a
// group that cannot be decided for lack of details is left out and listed
// as missing. A shown item whose place in the sort depends on details it
// lacks (sortNeedsDetails) is listed as missing too. Relative dates are
// measured from `now` in `calendar`.
CullableProjection project(const std::vector<SessionCullable>& items, const CullableQuery& query,
                           std::optional<MediaEndpointKind> endpointKind, const QDateTime& now,
                           const QCalendar& calendar);

// Whether the item's place in an order by `key` depends on details it lacks:
// keys read from EXIF values need complete details (except the capture date
// of a photo library item, which the library itself provides), keys read
// from metadata need details to be present, keys read from files never do.
bool sortNeedsDetails(SortKey key, const SessionCullable& item, std::optional<MediaEndpointKind> endpointKind);

} // namespace CullableQueryProjector

} // namespace kestrum
