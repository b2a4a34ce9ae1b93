#pragma once

// Field tables of the metadata patches.
//
// A part patch lists once, in its record's declaration order, which record
// field each of its patch values patches; emptiness, equality, differences
// and in-memory application follow from that list.
//
// Equality of set values and of the values compared by a difference follows
// the value kind: texts by Unicode canonical equivalence, reals by IEEE
// equality (a NaN equals nothing, itself included), instants exactly, lists
// element by element in order, language maps whatever their order, nested
// structures by their own equality.
//
// Include this only from the patches' source files.

#include "Kestrum/core/PatchValue.h"
#include "Kestrum/metadata/MetadataRecordFields.h"

#include <optional>
#include <tuple>

namespace kestrum::detail {

template <typename Record, typename Patch, typename Value> struct PatchField {
    std::optional<Value> Record::*recordMember;
    PatchValue<Value> Patch::*patchMember;
};

template <typename Record, typename Patch, typename Value>
constexpr PatchField<Record, Patch, Value> patchField(std::optional<Value> Record::*recordMember,
                                                      PatchValue<Value> Patch::*patchMember)
{
    return {recordMember, patchMember};
}

template <typename Value> bool patchValuesEqual(const PatchValue<Value>& a, const PatchValue<Value>& b)
{
    if (a.kind() != b.kind())
        return false;
    return !a.isSet() || valuesEqual(a.value(), b.value());
}

// The patch value that turns `base` into `target`: unchanged when both are
// absent or both present and equal, delete when only the base is present,
// set of the target otherwise.
template <typename Value>
PatchValue<Value> fieldDifference(const std::optional<Value>& base, const std::optional<Value>& target)
{
    if (!target)
        return base ? PatchValue<Value>::remove() : PatchValue<Value>::unchanged();
    if (base && valuesEqual(*base, *target))
        return PatchValue<Value>::unchanged();
    return PatchValue<Value>::set(*target);
}

template <typename Patch, typename Fields> bool patchIsEmpty(const Patch& patch, const Fields& fields)
{
    return std::apply([&](const auto&... f) { return ((patch.*(f.patchMember)).isUnchanged() && ...); }, fields);
}

template <typename Patch, typename Fields> bool patchesEqual(const Patch& a, const Patch& b, const Fields& fields)
{
    return std::apply(
        [&](const auto&... f) { return (patchValuesEqual(a.*(f.patchMember), b.*(f.patchMember)) && ...); }, fields);
}

template <typename Patch, typename Record, typename Fields>
Patch patchDifference(const Record& base, const Record& target, const Fields& fields)
{
    Patch patch;
    std::apply(
        [&](const auto&... f) {
            ((patch.*(f.patchMember) = fieldDifference(base.*(f.recordMember), target.*(f.recordMember))), ...);
        },
        fields);
    return patch;
}

template <typename Patch, typename Record, typename Fields>
void applyPatch(const Patch& patch, Record& record, const Fields& fields)
{
    std::apply(
        [&](const auto&... f) {
            ((record.*(f.recordMember) = (patch.*(f.patchMember)).applied(std::move(record.*(f.recordMember)))), ...);
        },
        fields);
}

} // namespace kestrum::detail
