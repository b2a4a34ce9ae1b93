#pragma once

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/MediaAsset.h"

#include <QUrl>

#include <stop_token>
#include <vector>

namespace kestrum {

enum class WorkflowExtensionCaseOption;

// A connected camera as an endpoint. Holds what ingest and workflows ask of
// it to get an item's files onto the local disk.
class ImageCaptureCameraEndpoint : public virtual MediaEndpoint {
public:
    ~ImageCaptureCameraEndpoint() override = default;

    // Creates `folderURL` (with any missing parents) and downloads the camera
    // file of each of `assets` (some of `cullable`'s), one after another in
    // the given order, into it under the file's own name with its extension
    // written with `extensionCase`. Answers the folder + the item's base
    // name, or + "source" when it has none, as a file URL; nothing is written
    // at that path itself.
    // Throws CancellationError once `stop` is triggered,
    // IngestMaterializationError::wrongEndpoint for an item of another
    // endpoint, MediaEndpointReadError (endpointUnavailable) when the camera
    // is disconnected, ImageCaptureCameraMaterializationError
    // (assetUnavailable) for a file the camera no longer has, or the error of
    // the folder's creation or of a download. What was downloaded before a
    // failure stays in the folder.
    virtual QUrl materializeOriginals(const std::vector<MediaAsset>& assets, const Cullable& cullable,
                                      const QUrl& folderURL, WorkflowExtensionCaseOption extensionCase,
                                      std::stop_token stop) = 0;
};

} // namespace kestrum
