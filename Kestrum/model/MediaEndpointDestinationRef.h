#pragma once

#include "Kestrum/model/MediaEndpointID.h"

#include <QString>

namespace kestrum {

// A place inside an endpoint where items are created or moved to. The raw
// value is the endpoint's own form (a folder's file URL text or "file:"
// followed by a folder path on local folders, a folder path inside the
// configured folder on FTP, an album identifier or "albumTitle:" and a
// title in the photo library). Compared exactly; not hashed.
struct MediaEndpointDestinationRef {
    MediaEndpointID endpointID;
    QString rawValue;

    friend bool operator==(const MediaEndpointDestinationRef&, const MediaEndpointDestinationRef&) = default;
};

} // namespace kestrum
