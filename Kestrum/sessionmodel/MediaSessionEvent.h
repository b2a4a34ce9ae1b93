#pragma once

#include "Kestrum/sessionmodel/MediaSessionReadFailure.h"
#include "Kestrum/sessionmodel/MediaSessionUpdate.h"

#include <variant>

namespace kestrum {

// What a session's watch stream delivers: an update of the loaded items, or
// a read failure after which the stream goes on.
class MediaSessionEvent {
public:
    enum class Kind { updated, readFailed };

    static MediaSessionEvent updated(MediaSessionUpdate update) { return MediaSessionEvent(std::move(update)); }
    static MediaSessionEvent readFailed(MediaSessionReadFailure failure)
    {
        return MediaSessionEvent(std::move(failure));
    }

    Kind kind() const { return value_.index() == 0 ? Kind::updated : Kind::readFailed; }
    // The payload of `updated`; null for `readFailed`.
    const MediaSessionUpdate* update() const { return std::get_if<MediaSessionUpdate>(&value_); }
    // The payload of `readFailed`; null for `updated`.
    const MediaSessionReadFailure* readFailure() const { return std::get_if<MediaSessionReadFailure>(&value_); }

    // Same case with equal payloads.
    friend bool operator==(const MediaSessionEvent&, const MediaSessionEvent&) = default;

private:
    explicit MediaSessionEvent(MediaSessionUpdate update) : value_(std::move(update)) {}
    explicit MediaSessionEvent(MediaSessionReadFailure failure) : value_(std::move(failure)) {}

    std::variant<MediaSessionUpdate, MediaSessionReadFailure> value_;
};

} // namespace kestrum
