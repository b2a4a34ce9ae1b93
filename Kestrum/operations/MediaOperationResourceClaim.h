#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/operations/MediaOperationSourceAccess.h"
#include "Kestrum/operations/MediaOperationSourceScope.h"

#include <optional>

namespace kestrum {

// A scope a node reads or changes destructively; `cullable` narrows it to
// one item (absent: the whole scope).
struct MediaOperationResourceClaim {
    MediaOperationSourceScope source;
    MediaOperationSourceAccess access = MediaOperationSourceAccess::copyOrRead;
    std::optional<CullableRef> cullable;

    // Whether the two claims exclude each other: same scope, overlapping
    // items (either names none, or both name the same), and at least one is
    // destructive.
    bool conflicts(const MediaOperationResourceClaim& other) const;

    friend bool operator==(const MediaOperationResourceClaim&, const MediaOperationResourceClaim&) = default;
};

size_t qHash(const MediaOperationResourceClaim& claim, size_t seed = 0) noexcept;

} // namespace kestrum
