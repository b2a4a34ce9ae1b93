#pragma once

#include "Kestrum/xmp/VantrelMetadata.h"
#include "Kestrum/xmp/XMPPatchValue.h"

#include <QString>

#include <cstdint>

namespace kestrum {

// The change of an item's application block: pick flag, favourite mark and
// place in a stack.
struct VantrelMetadataPatch {
    XMPPatchValue<bool> isFlagged{};
    XMPPatchValue<bool> isFavorite{};
    XMPPatchValue<QString> stackId{};
    XMPPatchValue<std::int64_t> stackPosition{};

    // Every field `unchanged` (the same as a default-built patch).
    static VantrelMetadataPatch empty() { return {}; }

    // The patch that turns `base` into `target`, field by field.
    static VantrelMetadataPatch difference(const VantrelMetadata& base, const VantrelMetadata& target);

    // True when every field is `unchanged`; no record is looked at.
    bool isEmpty() const;

    // Sets, removes or keeps each field of `metadata`.
    void applyTo(VantrelMetadata& metadata) const;

    // Same case per field; set values compared by their kind's equality.
    friend bool operator==(const VantrelMetadataPatch& a, const VantrelMetadataPatch& b);
};

} // namespace kestrum
