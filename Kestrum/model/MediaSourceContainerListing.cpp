#include "Kestrum/model/MediaSourceContainerListing.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

bool operator==(const MediaSourceContainerListing& a, const MediaSourceContainerListing& b)
{
    return a.nodes == b.nodes && a.connectionState == b.connectionState &&
           canonicallyEqual(a.errorMessage, b.errorMessage);
}

} // namespace kestrum
