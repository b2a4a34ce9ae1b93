#pragma once

#include "Kestrum/activity/MediaLocationSnapshot.h"
#include "Kestrum/activity/MediaResourceRef.h"

#include <QString>

#include <optional>

namespace kestrum {

// One resource as it was at the time of an operation: what it is, its name
// and where it lay.
struct MediaResourceSnapshot {
    MediaResourceRef ref;
    std::optional<QString> displayName;
    std::optional<MediaLocationSnapshot> location;

    // The reference exactly, the name by canonical equivalence.
    friend bool operator==(const MediaResourceSnapshot& a, const MediaResourceSnapshot& b);
};

} // namespace kestrum
