#include "Kestrum/model/MediaSourceContainerTreeListing.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

bool operator==(const MediaSourceContainerTreeListing& a, const MediaSourceContainerTreeListing& b)
{
    return a.roots == b.roots && a.connectionState == b.connectionState &&
           canonicallyEqual(a.errorMessage, b.errorMessage);
}

} // namespace kestrum
