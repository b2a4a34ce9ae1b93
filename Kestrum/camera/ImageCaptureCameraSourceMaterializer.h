#pragma once

#include "Kestrum/operations/IngestSourceMaterializer.h"

#include <QUrl>

namespace kestrum {

class ImageCaptureCameraEndpoint;

// Downloads a camera item's files for an ingest, each call into a folder of
// its own (a new UUID below `temporaryRootURL`; the root is made on first
// use and never removed). Accepts a camera endpoint or the metadata overlay
// over one. Keeps nothing between calls; safe to call concurrently.
class ImageCaptureCameraSourceMaterializer : public IngestSourceMaterializer {
public:
    explicit ImageCaptureCameraSourceMaterializer(QUrl temporaryRootURL = defaultTemporaryRootURL())
        : temporaryRootURL(std::move(temporaryRootURL))
    {
    }

    // "Kestrum-CameraOriginalMaterialized" in the user's temporary folder, as
    // a directory URL.
    static QUrl defaultTemporaryRootURL();

    // The camera endpoint behind `sourceEndpoint`: itself, or the base of a
    // metadata overlay; null for any other endpoint.
    static std::shared_ptr<ImageCaptureCameraEndpoint>
    cameraEndpoint(const std::shared_ptr<MediaEndpoint>& sourceEndpoint);

    // Takes the assets the selection admits plus the companion files that go
    // with them and has the camera download them. The result's base is the
    // one the camera answers (the folder + the item's base name); its
    // `localAssetURLs` are the files in the folder, by name; its cleanup
    // removes the folder once and throws std::filesystem::filesystem_error
    // when that fails.
    // Throws IngestMaterializationError::unsupportedEndpointKind (with the
    // endpoint's kind) for an endpoint without a camera behind it,
    // ImageCaptureCameraMaterializationError::noEligibleAssets when only
    // sidecars are left (creating nothing), CancellationError, the camera's
    // own errors unchanged, or std::filesystem::filesystem_error when the
    // folder cannot be listed. The folder is removed on every failure.
    MaterializedIngestItem materialize(const Cullable& cullable, const std::shared_ptr<MediaEndpoint>& sourceEndpoint,
                                       const MediaAssetSelection& selection, std::stop_token stop) override;

    QUrl temporaryRootURL;
};

} // namespace kestrum
