#pragma once

#include "Kestrum/operations/MaterializedIngestItem.h"

#include <memory>
#include <stop_token>

namespace kestrum {

struct Cullable;
class MediaAssetSelection;
class MediaEndpoint;

// Makes an ingest source item's files available locally. One object serves
// every operation of a run, so implementations must be safe to call
// concurrently. Blocking; throws when the files cannot be made available.
class IngestSourceMaterializer {
public:
    virtual ~IngestSourceMaterializer() = default;

    virtual MaterializedIngestItem materialize(const Cullable& cullable,
                                               const std::shared_ptr<MediaEndpoint>& sourceEndpoint,
                                               const MediaAssetSelection& selection, std::stop_token stop) = 0;
};

} // namespace kestrum
