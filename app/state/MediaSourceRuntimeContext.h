#pragma once

#include "app/state/MediaSourceSelection.h"

#include <memory>

namespace kestrum {
class MediaEndpoint;
class MediaSession;
} // namespace kestrum

namespace vantrel {

// An opened source: the selection, the endpoint built for it and the live
// session over that endpoint. A tab owns one while it shows the source.
struct MediaSourceRuntimeContext {
    MediaSourceSelection selection;
    std::shared_ptr<kestrum::MediaEndpoint> endpoint;
    std::shared_ptr<kestrum::MediaSession> session;
};

} // namespace vantrel
