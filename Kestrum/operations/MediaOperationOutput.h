#pragma once

#include "Kestrum/endpoint/CreatedCullable.h"
#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"
#include "Kestrum/endpoint/MediaEndpointOperationOutput.h"
#include "Kestrum/model/MediaEndpointID.h"

#include <variant>
#include <vector>

namespace kestrum {

// What a creation step produced: the created items, the destination's
// outputs, or the change signals the destination raised.
struct MediaOperationOutput {
    enum class Kind { createdCullables, endpointOutputs, endpointChangeSignals };

    struct CreatedCullables {
        std::vector<CreatedCullable> cullables;
        friend bool operator==(const CreatedCullables&, const CreatedCullables&) = default;
    };
    struct EndpointOutputs {
        std::vector<MediaEndpointOperationOutput> outputs;
        friend bool operator==(const EndpointOutputs&, const EndpointOutputs&) = default;
    };
    struct EndpointChangeSignals {
        MediaEndpointID endpointID;
        std::vector<MediaEndpointChangeSignal> changeSignals; // the signals, as raised
        friend bool operator==(const EndpointChangeSignals&, const EndpointChangeSignals&) = default;
    };

    static MediaOperationOutput createdCullables(std::vector<CreatedCullable> cullables)
    {
        return {CreatedCullables{std::move(cullables)}};
    }
    static MediaOperationOutput endpointOutputs(std::vector<MediaEndpointOperationOutput> outputs)
    {
        return {EndpointOutputs{std::move(outputs)}};
    }
    static MediaOperationOutput endpointChangeSignals(MediaEndpointID endpointID,
                                                      std::vector<MediaEndpointChangeSignal> changeSignals)
    {
        return {EndpointChangeSignals{std::move(endpointID), std::move(changeSignals)}};
    }

    std::variant<CreatedCullables, EndpointOutputs, EndpointChangeSignals> value;

    Kind kind() const { return static_cast<Kind>(value.index()); }

    // Same case, payloads equal element by element in order.
    friend bool operator==(const MediaOperationOutput&, const MediaOperationOutput&) = default;
};

} // namespace kestrum
