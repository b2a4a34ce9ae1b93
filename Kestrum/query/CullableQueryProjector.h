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

// The items within the narrowing refs that pass the filter, stably sorted by
// the descriptor. An item whose outcome depends on details it lacks is left
// out and listed as missing; an item kept whose place in the sort depends on
// details it lacks is listed as missing too. Relative dates are measured
// from `referenceDate` in `calendar`.
CullableProjection project(const std::vector<SessionCullable>& items, const CullableQuery& query,
                           std::optional<MediaEndpointKind> endpointKind, const QDateTime& referenceDate,
                           const QCalendar& calendar);

// Whether the item's place in an order by `key` depends on details it lacks.
bool sortNeedsDetails(SortKey key, const SessionCullable& item, std::optional<MediaEndpointKind> endpointKind);

} // namespace CullableQueryProjector

} // namespace kestrum
