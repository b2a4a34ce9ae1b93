#pragma once

#include "Kestrum/operations/IngestSourceMaterializer.h"

#include <QUrl>

namespace kestrum {

// Downloads an FTP item's files for an ingest, each call into a folder of
// its own (a new UUID below `temporaryRootURL`) under the local base name
// "source". Keeps nothing between calls; safe to call concurrently.
class FTPSourceMaterializer : public IngestSourceMaterializer {
public:
    explicit FTPSourceMaterializer(QUrl temporaryRootURL = defaultTemporaryRootURL())
        : temporaryRootURL(std::move(temporaryRootURL))
    {
    }

    // "Kestrum-FTPOriginalMaterialized" in the user's temporary folder, as a
    // directory URL.
    static QUrl defaultTemporaryRootURL();

    // Takes the assets the selection admits plus the companion files that go
    // with them and has the endpoint download them. The result's base is the
    // folder + "source"; its `localAssetURLs` is absent; its cleanup removes
    // the folder once, ignoring a failure.
    // Throws IngestMaterializationError (unsupportedEndpointKind for an
    // endpoint not of kind ftp or not an FTP endpoint, wrongEndpoint for an
    // item of another endpoint), FTPSourceMaterializationError
    // (noEligibleAssets when only sidecars are left, creating nothing;
    // invalidAssetReference from the endpoint; downloadFailed for any other
    // failure) or CancellationError. The folder is removed on every failure.
    MaterializedIngestItem materialize(const Cullable& cullable, const std::shared_ptr<MediaEndpoint>& sourceEndpoint,
                                       const MediaAssetSelection& selection, std::stop_token stop) override;

    QUrl temporaryRootURL;
};

} // namespace kestrum
