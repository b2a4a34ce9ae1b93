#pragma once

#include "Kestrum/core/Error.h"
#include "Kestrum/model/MediaEndpointDisconnectionReason.h"

#include <QCoreApplication>

#include <optional>

namespace kestrum {

// Why a read of an endpoint failed, for one item or for the whole call.
// Only `endpointUnavailable` carries a payload, the disconnection reason.
// Values are built through the static functions named after the cases.
class MediaEndpointReadError : public Error {
    Q_DECLARE_TR_FUNCTIONS(MediaEndpointReadError)

public:
    // In case-index order.
    enum class Kind {
        endpointUnavailable, // the source is not reachable now, for the given reason
        wrongEndpoint,       // the ref belongs to another endpoint
        notFound,            // the item is no longer on the source
        permissionDenied,    // no permission to read the item
        invalidRequest,      // the request cannot be served as it was put
        unsupported,         // the source does not offer the requested data
        unreadable,          // the data exists but cannot be read
    };

    static MediaEndpointReadError endpointUnavailable(MediaEndpointDisconnectionReason reason)
    {
        return MediaEndpointReadError(Kind::endpointUnavailable, std::move(reason));
    }
    static MediaEndpointReadError wrongEndpoint() { return MediaEndpointReadError(Kind::wrongEndpoint); }
    static MediaEndpointReadError notFound() { return MediaEndpointReadError(Kind::notFound); }
    static MediaEndpointReadError permissionDenied() { return MediaEndpointReadError(Kind::permissionDenied); }
    static MediaEndpointReadError invalidRequest() { return MediaEndpointReadError(Kind::invalidRequest); }
    static MediaEndpointReadError unsupported() { return MediaEndpointReadError(Kind::unsupported); }
    static MediaEndpointReadError unreadable() { return MediaEndpointReadError(Kind::unreadable); }

    Kind kind() const { return kind_; }
    // The reason of `endpointUnavailable`; nothing for every other case.
    const std::optional<MediaEndpointDisconnectionReason>& disconnectionReason() const { return reason_; }

    // The text the user sees: for `endpointUnavailable` the reason's read
    // failure text, otherwise a fixed sentence per case.
    QString message() const override;

    // Same case and, for `endpointUnavailable`, equal reasons.
    friend bool operator==(const MediaEndpointReadError& a, const MediaEndpointReadError& b)
    {
        return a.kind_ == b.kind_ && a.reason_ == b.reason_;
    }

private:
    explicit MediaEndpointReadError(Kind kind, std::optional<MediaEndpointDisconnectionReason> reason = std::nullopt)
        : kind_(kind), reason_(std::move(reason))
    {
    }

    Kind kind_;
    std::optional<MediaEndpointDisconnectionReason> reason_;
};

} // namespace kestrum
