#pragma once

#include "Kestrum/endpoint/MediaEndpoint.h"

#include <memory>

namespace kestrum {

// An endpoint that keeps the application's metadata for the items of
// another endpoint (its base), which it presents under the base's own
// identity.
class MetadataOverlayEndpoint : public virtual MediaEndpoint {
public:
    ~MetadataOverlayEndpoint() override = default;

    // The wrapped endpoint.
    virtual std::shared_ptr<MediaEndpoint> base() const = 0;
};

} // namespace kestrum
