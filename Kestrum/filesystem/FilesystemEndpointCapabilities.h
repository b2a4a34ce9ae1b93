#pragma once

#include "Kestrum/endpoint/MediaEndpointCapabilities.h"

#include <functional>
#include <memory>
#include <optional>

namespace kestrum {

// The capabilities of a filesystem endpoint and whether its roots lie on a
// network share.
//
// What the roots' file systems allow is found out once, by the detection
// the endpoint gives when first asked, or by the one the endpoint runs
// itself (detectOnce) when it needs no asking, whichever comes first.
// Detection touches each root's file system and blocks for as long as an
// unreachable network mount stalls, so it never runs while an endpoint is
// built: it runs in the thread that first asks (callers ask from their
// worker threads, as for every endpoint operation), and concurrent askers
// wait for that one run.
//
// A value: copies share the detection; a set assigned to one copy belongs
// to that copy alone. Reading is thread-safe; assigning is not.
class FilesystemEndpointCapabilities {
public:
    struct Detected {
        MediaEndpointCapabilities capabilities;
        bool isNetworkBacked = false;
    };
    using Detection = std::function<Detected()>;

    explicit FilesystemEndpointCapabilities(Detection detection);

    // The assigned set, else the detected one.
    MediaEndpointCapabilities value() const;
    bool contains(MediaEndpointCapabilities capabilities) const { return value().contains(capabilities); }
    // Replaces the set of this copy; detection still decides isNetworkBacked().
    void assign(MediaEndpointCapabilities capabilities) { assigned_ = capabilities; }
    bool isNetworkBacked() const;
    // Runs `detection` in place of the given one, unless a detection ran.
    void detectOnce(const Detection& detection) const;

private:
    struct Shared;
    const Detected& detected() const;

    std::shared_ptr<Shared> shared_;
    std::optional<MediaEndpointCapabilities> assigned_;
};

} // namespace kestrum
