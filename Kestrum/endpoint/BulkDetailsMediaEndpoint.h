#pragma once

#include "Kestrum/endpoint/MediaEndpoint.h"

namespace kestrum {

// Reads the details of many items in one call, instead of one loadDetails
// per item.
class BulkDetailsMediaEndpoint : public virtual MediaEndpoint {
public:
    ~BulkDetailsMediaEndpoint() override = default;

    // Hides the single-item loadDetails on purpose: through this interface
    // `loadDetails({ref}, …)` is a bulk read of one ref, not the base read.
    virtual MediaEndpointReadBatch<CullableDetails>
    loadDetails(const std::vector<CullableRef>& refs, ImageAssetPreference assetPreference, std::stop_token stop) = 0;
};

} // namespace kestrum
