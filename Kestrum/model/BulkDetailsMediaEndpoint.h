#pragma once

#include "Kestrum/model/MediaEndpoint.h"

namespace kestrum {

// Reads the details of many items in one call, instead of one loadDetails
// per item.
class BulkDetailsMediaEndpoint : public virtual MediaEndpoint {
public:
    ~BulkDetailsMediaEndpoint() override = default;

    using MediaEndpoint::loadDetails;
    virtual MediaEndpointReadBatch<CullableDetails>
    loadDetails(const std::vector<CullableRef>& refs, ImageAssetPreference assetPreference, std::stop_token stop) = 0;
};

} // namespace kestrum
