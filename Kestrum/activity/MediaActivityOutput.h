#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationFailure.h"
#include "Kestrum/endpoint/MediaEndpointOperationOutput.h"
#include "Kestrum/endpoint/MediaEndpointOperationWarning.h"

#include <QString>

#include <variant>

namespace kestrum {

// One output of an activity entry: an endpoint output, a warning, a failure
// or a free note.
struct MediaActivityOutput {
    enum class Kind { endpointOutput, warning, failure, note };

    std::variant<MediaEndpointOperationOutput, MediaEndpointOperationWarning, MediaEndpointOperationFailure, QString>
        value;

    Kind kind() const { return static_cast<Kind>(value.index()); }

    friend bool operator==(const MediaActivityOutput&, const MediaActivityOutput&) = default;
};

} // namespace kestrum
