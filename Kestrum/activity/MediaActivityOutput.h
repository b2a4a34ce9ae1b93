#pragma once

#include "Kestrum/model/MediaEndpointOperationFailure.h"
#include "Kestrum/model/MediaEndpointOperationOutput.h"
#include "Kestrum/model/MediaEndpointOperationWarning.h"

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
