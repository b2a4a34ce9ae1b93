#pragma once

#include "Kestrum/xmp/XMPPayloadPatch.h"

#include <cstdint>

namespace kestrum {

// A metadata change a session already shows for an item while its source
// has not yet confirmed the write. `patch` turns the item's metadata as the
// source last reported it into the metadata with every pending change of
// the item applied; a newer pending change replaces the record with a
// larger generation. A finished write removes the record only while it
// still carries that write's generation.
struct PendingMetadataMutation {
    std::int64_t generation = 0; // from the session's counter; the first is 1
    XMPPayloadPatch patch;

    friend bool operator==(const PendingMetadataMutation&, const PendingMetadataMutation&) = default;
};

} // namespace kestrum
