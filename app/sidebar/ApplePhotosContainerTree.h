#pragma once

#include "app/sidebar/ApplePhotosContainerNode.h"

#include "Kestrum/model/MediaEndpointConnectionState.h"

#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {
class MediaSourceContainerBrowser;
}

namespace vantrel {

// The whole Photos library tree as the sidebar, the ingest window, the bin
// presets and the workflows show it.
struct ApplePhotosContainerTree {
    std::vector<ApplePhotosContainerNode> nodes;
    kestrum::MediaEndpointConnectionState connectionState;
    std::optional<QString> errorMessage;
};

// Lists the library through its container browser, down to every node that
// has children. A root listing that is not connected gives no nodes with its
// state and message; a child listing that is not connected leaves its node
// without children. Blocking: run it off the GUI thread; once `stop` is
// requested no further child listing starts and the caller drops the result.
ApplePhotosContainerTree loadApplePhotosContainerTree(kestrum::MediaSourceContainerBrowser& browser,
                                                      std::stop_token stop = {});

} // namespace vantrel
