#pragma once

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/CullableDetails.h"

#include <memory>
#include <optional>

namespace kestrum {

class MediaEndpoint;

// The item an operation works on, with the endpoint that holds it and the
// details the builder had already read (absent means none were loaded, not
// that the item has none). Built whole; never compared.
class MediaOperationSubject {
public:
    MediaOperationSubject(std::shared_ptr<MediaEndpoint> sourceEndpoint, Cullable cullable,
                          std::optional<CullableDetails> details)
        : sourceEndpoint_(std::move(sourceEndpoint)), cullable_(std::move(cullable)), details_(std::move(details))
    {
    }

    const std::shared_ptr<MediaEndpoint>& sourceEndpoint() const { return sourceEndpoint_; }
    const Cullable& cullable() const { return cullable_; }
    const std::optional<CullableDetails>& details() const { return details_; }

private:
    std::shared_ptr<MediaEndpoint> sourceEndpoint_;
    Cullable cullable_;
    std::optional<CullableDetails> details_;
};

} // namespace kestrum
