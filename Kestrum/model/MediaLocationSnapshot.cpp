#include "Kestrum/model/MediaLocationSnapshot.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

std::optional<QString> MediaLocationSnapshot::displayText() const
{
    if (displayPath && !displayPath->isEmpty())
        return displayPath;
    if (endpointDisplayName && !endpointDisplayName->isEmpty())
        return endpointDisplayName;
    return std::nullopt;
}

bool operator==(const MediaLocationSnapshot& a, const MediaLocationSnapshot& b)
{
    return a.endpointID == b.endpointID && a.endpointKind == b.endpointKind &&
           canonicallyEqual(a.endpointDisplayName, b.endpointDisplayName) &&
           canonicallyEqual(a.displayPath, b.displayPath);
}

} // namespace kestrum
