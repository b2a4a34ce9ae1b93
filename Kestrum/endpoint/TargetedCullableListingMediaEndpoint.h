#pragma once

#include "Kestrum/endpoint/MediaEndpoint.h"

namespace kestrum {

// Lists just the named items instead of the whole source; an item no longer
// on the source is absent.
class TargetedCullableListingMediaEndpoint : public virtual MediaEndpoint {
public:
    ~TargetedCullableListingMediaEndpoint() override = default;

    using MediaEndpoint::loadCullables;
    virtual MediaEndpointReadBatch<Cullable> loadCullables(const std::vector<CullableRef>& refs,
                                                           std::stop_token stop) = 0;
};

} // namespace kestrum
