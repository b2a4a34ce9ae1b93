#pragma once

#include "Kestrum/core/Channel.h"
#include "Kestrum/endpoint/MediaSourceContainerBrowser.h"
#include "Kestrum/model/MediaSourceContainerChangeSignal.h"

namespace kestrum {

// A container browser that announces when its containers may have changed.
// Callers holding a MediaSourceContainerBrowser ask for it with dynamic_cast.
class MediaSourceContainerChangeObserving : public MediaSourceContainerBrowser {
public:
    // A new unbounded stream of change hints for each call; it lives until
    // its consumer ends it. A consumer answers a signal by listing again.
    virtual ChannelReceiver<MediaSourceContainerChangeSignal> containerChangeSignals() = 0;
};

} // namespace kestrum
