#pragma once

#include "Kestrum/endpoint/MediaEndpoint.h"

namespace kestrum {

// Details of one item from data already on this computer, without any
// download; nothing when none is there.
class LocallyAvailableDetailsMediaEndpoint : public virtual MediaEndpoint {
public:
    ~LocallyAvailableDetailsMediaEndpoint() override = default;

    virtual std::optional<CullableDetails> loadLocallyAvailableDetails(const CullableRef& ref,
                                                                       ImageAssetPreference assetPreference,
                                                                       std::stop_token stop) = 0;
};

} // namespace kestrum
