#pragma once

#include "Kestrum/operations/IngestSourceMaterializer.h"

namespace kestrum {

// Items of a folder or volume source are local files already: their
// references are the files' URLs. Creates nothing, so its items carry no
// cleanup; the asset selection is applied later, by the create request.
class FilesystemIngestMaterializer : public IngestSourceMaterializer {
public:
    // Throws IngestMaterializationError: an endpoint that is not a
    // filesystem endpoint, an item of another endpoint, or an item whose
    // reference is not a file URL. Assets whose references are not file
    // URLs leave `localAssetURLs` absent.
    MaterializedIngestItem materialize(const Cullable& cullable, const std::shared_ptr<MediaEndpoint>& sourceEndpoint,
                                       const MediaAssetSelection& selection, std::stop_token stop) override;
};

} // namespace kestrum
