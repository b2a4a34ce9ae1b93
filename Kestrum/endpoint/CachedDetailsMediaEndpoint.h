#pragma once

#include "Kestrum/endpoint/MediaEndpoint.h"

namespace kestrum {

// Details remembered from earlier reads, without reading the source.
class CachedDetailsMediaEndpoint : public virtual MediaEndpoint {
public:
    ~CachedDetailsMediaEndpoint() override = default;

    virtual MediaEndpointReadBatch<CullableDetails> loadCachedDetails(const std::vector<CullableRef>& refs,
                                                                      ImageAssetPreference assetPreference,
                                                                      std::stop_token stop) = 0;
};

} // namespace kestrum
