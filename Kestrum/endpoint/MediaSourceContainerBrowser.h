#pragma once

#include "Kestrum/model/MediaSourceContainerListing.h"
#include "Kestrum/model/MediaSourceContainerTreeListing.h"

#include <QSet>

#include <stop_token>

namespace kestrum {

// A source that lists its containers one level at a time for the sidebar.
// Implementations are shared services (held by std::shared_ptr) whose calls
// may run concurrently on background threads; callers never call them on the
// interface thread.
//
// Neither listing throws: a failure is reported inside the listing through a
// connection state other than `connected`, an empty or partial node list and,
// when the source has one, an error message.
class MediaSourceContainerBrowser {
public:
    virtual ~MediaSourceContainerBrowser();

    // The source this browser lists; every node it returns carries it in
    // `id.sourceID`.
    virtual PersistentMediaSourceID sourceID() const = 0;

    // The top-level containers of the source.
    virtual MediaSourceContainerListing loadRootListing(std::stop_token stop) = 0;

    // The direct children of `container`.
    virtual MediaSourceContainerListing loadContainerListing(const MediaSourceContainerID& container,
                                                             std::stop_token stop) = 0;

    // The whole tree, descending only into the containers in `expanded` (and
    // only through expanded parents). Listings are requested one at a time,
    // depth first, in node order. The tree's state is the root listing's when
    // that is not connected; otherwise the first failed child listing's state
    // in node order, else `connected`. Its message is the root listing's, else
    // the first message met in node order. Nodes are passed on unchanged. A
    // container that appears again below itself is not listed a second time.
    // Once `stop` is requested no further listing starts, and the nodes not yet
    // reached stay without children; the caller discards such a tree.
    MediaSourceContainerTreeListing loadContainerTree(const QSet<MediaSourceContainerID>& expanded,
                                                      std::stop_token stop = {});
};

} // namespace kestrum
