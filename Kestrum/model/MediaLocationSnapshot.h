#pragma once

#include "Kestrum/model/MediaEndpointID.h"
#include "Kestrum/model/MediaEndpointKind.h"

#include <QString>

#include <optional>

namespace kestrum {

// Where a resource lay at the time of an operation.
struct MediaLocationSnapshot {
    MediaEndpointID endpointID;
    MediaEndpointKind endpointKind;
    std::optional<QString> endpointDisplayName;
    std::optional<QString> displayPath;

    // The text the activity log shows for the location: the display path,
    // else the endpoint's display name; nothing when neither has text.
    std::optional<QString> displayText() const;

    // Identifier and kind exactly, texts by canonical equivalence.
    friend bool operator==(const MediaLocationSnapshot& a, const MediaLocationSnapshot& b);
};

} // namespace kestrum
