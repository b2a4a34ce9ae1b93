#pragma once

#include "Kestrum/query/CullableSortDescriptor.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include <QTimeZone>

#include <vector>

namespace kestrum {

// The order of session items under a sort descriptor. An item without a
// value for the key comes after every item with one, in both directions;
// items the key does not separate are ordered by base name (the file
// browser's order), then by reference, in the sort's direction. Descending
// mirrors ascending except for where items without a value go. Pure; may
// run on any thread.
namespace CullableSorter {

// Whether `lhs` comes strictly before `rhs`. Capture times without a
// recorded offset are read in `zone`; the overload without one reads the
// device's current zone at each call. Values are computed afresh per call.
bool areInIncreasingOrder(const SessionCullable& lhs, const SessionCullable& rhs,
                          const CullableSortDescriptor& descriptor);
bool areInIncreasingOrder(const SessionCullable& lhs, const SessionCullable& rhs,
                          const CullableSortDescriptor& descriptor, const QTimeZone& zone);

// Sorts stably by that order: items it does not separate keep their order.
// Each item's value is computed once.
void sort(std::vector<SessionCullable>& items, const CullableSortDescriptor& descriptor);
void sort(std::vector<SessionCullable>& items, const CullableSortDescriptor& descriptor, const QTimeZone& zone);

} // namespace CullableSorter

} // namespace kestrum
