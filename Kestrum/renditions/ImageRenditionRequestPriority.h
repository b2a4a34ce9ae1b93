#pragma once

#include <QtGlobal>

#include <optional>

namespace kestrum {

// How urgently a rendition is wanted. Reads waiting for a read permit are
// admitted highest priority first; the comparison operators order the cases
// by their raw values: background < interactive < critical.
enum class ImageRenditionRequestPriority { background = 0, interactive = 1, critical = 2 };

// The raw value, 0 to 2.
constexpr int rawValue(ImageRenditionRequestPriority priority)
{
    return static_cast<int>(priority);
}

// The priority with that raw value; nothing outside 0 to 2.
constexpr std::optional<ImageRenditionRequestPriority> imageRenditionRequestPriorityFromRawValue(qint64 rawValue)
{
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<ImageRenditionRequestPriority>(rawValue);
}

} // namespace kestrum
