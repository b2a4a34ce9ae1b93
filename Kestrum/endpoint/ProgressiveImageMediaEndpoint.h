#pragma once

#include "Kestrum/core/Channel.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/renditions/ImageRenditionUpdate.h"

#include <exception>
#include <variant>

namespace kestrum {

// One element of a progressive image read: an improved rendition, or the
// error that ends the read (then the last element before the channel
// finishes; rethrow it with std::rethrow_exception).
using ImageRenditionUpdateResult = std::variant<ImageRenditionUpdate, std::exception_ptr>;

// Delivers renditions of one request that improve over time, so that a
// usable image shows before the final one.
class ProgressiveImageMediaEndpoint : public virtual MediaEndpoint {
public:
    ~ProgressiveImageMediaEndpoint() override = default;

    // Returns at once a new channel of updates; the last update has
    // `isFinal` set. For a request of another endpoint the channel holds
    // only the error MediaEndpointReadError::wrongEndpoint().
    virtual ChannelReceiver<ImageRenditionUpdateResult> loadImageUpdates(const ImageReadRequest& request) = 0;
};

} // namespace kestrum
