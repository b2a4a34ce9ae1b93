#pragma once

#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"

#include <variant>

namespace kestrum {

// The outcome of one request of a batch read: its rendition, no image (the
// source has none for the request), or the read's failure.
struct ImageRenditionReadResult {
    enum class Kind { value, absent, failure };

    struct Value {
        ImageReadRequest request;
        ImageRendition rendition;
        friend bool operator==(const Value&, const Value&) = default;
    };
    struct Absent {
        ImageReadRequest request;
        friend bool operator==(const Absent&, const Absent&) = default;
    };
    struct Failure {
        ImageReadRequest request;
        MediaEndpointReadError error;
        friend bool operator==(const Failure&, const Failure&) = default;
    };

    std::variant<Value, Absent, Failure> outcome;

    static ImageRenditionReadResult value(ImageReadRequest request, ImageRendition rendition)
    {
        return {Value{std::move(request), std::move(rendition)}};
    }
    static ImageRenditionReadResult absent(ImageReadRequest request) { return {Absent{std::move(request)}}; }
    static ImageRenditionReadResult failure(ImageReadRequest request, MediaEndpointReadError error)
    {
        return {Failure{std::move(request), std::move(error)}};
    }

    Kind kind() const { return static_cast<Kind>(outcome.index()); }
    // The request the outcome answers, whatever the case.
    const ImageReadRequest& request() const
    {
        return std::visit([](const auto& payload) -> const ImageReadRequest& { return payload.request; }, outcome);
    }

    friend bool operator==(const ImageRenditionReadResult&, const ImageRenditionReadResult&) = default;
};

} // namespace kestrum
