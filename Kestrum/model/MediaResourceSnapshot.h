#pragma once

#include "Kestrum/model/MediaLocationSnapshot.h"
#include "Kestrum/model/MediaResourceRef.h"

#include <QString>

#include <optional>

namespace kestrum {

struct MediaAsset;

// One resource as it was at the time of an operation: what it is, its name
// and where it lay.
struct MediaResourceSnapshot {
    MediaResourceRef ref;
    std::optional<QString> displayName;
    std::optional<MediaLocationSnapshot> location;

    // The snapshot of one file of an item: its name (the asset's own, else
    // `fallbackDisplayName`) with the extension in upper case unless the
    // name already ends with it, a text by kind when there is neither; a
    // location only when the file is local (its path with links resolved).
    static MediaResourceSnapshot fromAsset(const MediaAsset& asset,
                                           const std::optional<QString>& fallbackDisplayName = std::nullopt);

    // The reference exactly, the name by canonical equivalence.
    friend bool operator==(const MediaResourceSnapshot& a, const MediaResourceSnapshot& b);
};

} // namespace kestrum
