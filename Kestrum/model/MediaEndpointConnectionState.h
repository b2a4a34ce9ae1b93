#pragma once

#include "Kestrum/model/MediaEndpointDisconnectionReason.h"

#include <functional>
#include <optional>

namespace kestrum {

// Whether an endpoint can be reached: `connected`, or `disconnected` with a
// reason. A default-constructed state is `connected`.
class MediaEndpointConnectionState {
    Q_DECLARE_TR_FUNCTIONS(MediaEndpointConnectionState)

public:
    enum class Kind { connected, disconnected };

    MediaEndpointConnectionState() = default;
    static MediaEndpointConnectionState connected() { return {}; }
    static MediaEndpointConnectionState disconnected(MediaEndpointDisconnectionReason reason)
    {
        return MediaEndpointConnectionState(std::move(reason));
    }

    Kind kind() const { return reason_ ? Kind::disconnected : Kind::connected; }
    bool isConnected() const { return !reason_; }
    // The reason of a `disconnected` state; nothing when connected.
    const std::optional<MediaEndpointDisconnectionReason>& disconnectionReason() const { return reason_; }

    // The browser's notice of the tab's connection state: "Connected", or the
    // reason's notice.
    QString connectionNotice() const;

    friend bool operator==(const MediaEndpointConnectionState&, const MediaEndpointConnectionState&) = default;

private:
    explicit MediaEndpointConnectionState(MediaEndpointDisconnectionReason reason) : reason_(std::move(reason)) {}

    std::optional<MediaEndpointDisconnectionReason> reason_;
};

// Feeds 0 for `connected`; 1 followed by the reason for `disconnected`.
size_t qHash(const MediaEndpointConnectionState& state, size_t seed = 0) noexcept;

} // namespace kestrum

template <> struct std::hash<kestrum::MediaEndpointConnectionState> {
    size_t operator()(const kestrum::MediaEndpointConnectionState& state) const noexcept
    {
        return kestrum::qHash(state);
    }
};
