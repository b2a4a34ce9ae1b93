#pragma once

#include "Kestrum/model/CullableRef.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kestrum {

// One item's new stack fields. Both present: the item carries this stack
// identifier and position. Both absent: the item leaves its stack (both
// fields are deleted).
struct StackMetadataAssignment {
    CullableRef ref;
    std::optional<QString> stackID;
    std::optional<std::int64_t> stackPosition;

    friend bool operator==(const StackMetadataAssignment&, const StackMetadataAssignment&) = default;
};

} // namespace kestrum
