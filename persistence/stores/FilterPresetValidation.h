#pragma once

#include "persistence/stores/FilterPresetValidationIssue.h"

#include <optional>

namespace kestrum {
class FilterPredicate;
struct FilterConfig;
} // namespace kestrum

namespace vantrel::persistence {

// Whether a filter is complete enough to be saved and used as a preset.
namespace FilterPresetValidation {

// The issue of the first predicate that has one, walking the groups in
// order and each group's predicates in order; nothing when none has one
// (also for no groups). Group negation and tags play no part.
std::optional<FilterPresetValidationIssue> firstIssue(const kestrum::FilterConfig& config);

// A blank text (file extension, camera, lens, serial number, software,
// keyword, search query) needs a value; a width, height, stack position,
// megapixel count or relative range count must be above zero; a date range
// needs a bound and must not end before it starts; `not` has its inner
// predicate's issue. Comparison operators play no part.
std::optional<FilterPresetValidationIssue> issue(const kestrum::FilterPredicate& predicate);

} // namespace FilterPresetValidation

} // namespace vantrel::persistence
