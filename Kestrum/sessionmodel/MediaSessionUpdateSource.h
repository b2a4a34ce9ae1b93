#pragma once

#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"

#include <vector>

namespace kestrum {

// Why a session's loaded items changed. Only `endpointSignals` carries a
// payload: the endpoint's change signals it reconciles, in arrival order.
class MediaSessionUpdateSource {
public:
    enum class Kind {
        endpointSignals,          // a reconciliation of the endpoint's change signals
        manualRefresh,            // a change the session made on request, not in answer to signals
        acceptedCreatedCullables, // items created through the endpoint were taken in
    };

    static MediaSessionUpdateSource endpointSignals(std::vector<MediaEndpointChangeSignal> signalList)
    {
        return MediaSessionUpdateSource(Kind::endpointSignals, std::move(signalList));
    }
    static MediaSessionUpdateSource manualRefresh() { return MediaSessionUpdateSource(Kind::manualRefresh); }
    static MediaSessionUpdateSource acceptedCreatedCullables()
    {
        return MediaSessionUpdateSource(Kind::acceptedCreatedCullables);
    }

    Kind kind() const { return kind_; }
    // The payload of `endpointSignals`; empty for the other cases.
    const std::vector<MediaEndpointChangeSignal>& endpointSignalList() const { return signals_; }

    // Same case and, for `endpointSignals`, equal signals in the same order.
    friend bool operator==(const MediaSessionUpdateSource&, const MediaSessionUpdateSource&) = default;

private:
    explicit MediaSessionUpdateSource(Kind kind, std::vector<MediaEndpointChangeSignal> signalList = {})
        : kind_(kind), signals_(std::move(signalList))
    {
    }

    Kind kind_;
    std::vector<MediaEndpointChangeSignal> signals_;
};

} // namespace kestrum
