#pragma once

#include "Kestrum/xmp/XMPPayload.h"

#include <QString>

#include <optional>

namespace kestrum {

// One item of a Velloset manifest: its base name as captured (empty when it
// had none) and its metadata (absent when it could not be read).
struct MetadataSnapshotEntry {
    QString baseName;
    std::optional<XMPPayload> payload;

    // The base name by canonical equivalence, the payload by its own
    // equality; two absent payloads are equal.
    friend bool operator==(const MetadataSnapshotEntry& a, const MetadataSnapshotEntry& b);
};

} // namespace kestrum
