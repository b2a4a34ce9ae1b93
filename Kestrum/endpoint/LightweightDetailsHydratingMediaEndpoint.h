#pragma once

#include "Kestrum/endpoint/MediaEndpoint.h"

namespace kestrum {

// Details from what is quick to get; they may lack parts that a full read
// (loadDetails or a bulk read) gives.
class LightweightDetailsHydratingMediaEndpoint : public virtual MediaEndpoint {
public:
    ~LightweightDetailsHydratingMediaEndpoint() override = default;

    virtual MediaEndpointReadBatch<CullableDetails> loadLightweightDetails(const std::vector<CullableRef>& refs,
                                                                           std::stop_token stop) = 0;
};

} // namespace kestrum
