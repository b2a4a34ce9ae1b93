#pragma once

#include "Kestrum/model/MediaEndpointDisconnectionReason.h"

#include <QCoreApplication>
#include <QString>

#include <optional>
#include <system_error>

namespace kestrum {

// Why one item (or one create request) of an endpoint write failed.
// `unsupportedOperation`, `conflict` and `unknown` carry a text for the
// user; `endpointUnavailable` carries the disconnection reason.
class MediaEndpointOperationFailureReason {
    Q_DECLARE_TR_FUNCTIONS(MediaEndpointOperationFailureReason)

public:
    enum class Kind {
        unsupportedOperation, // the endpoint cannot do this; the text says what
        endpointUnavailable,  // the endpoint is disconnected
        conflict,             // the request clashes with the endpoint's state; the text says how
        unknown,              // any other error; the text is its description
        wrongEndpoint,        // the ref belongs to another endpoint
        notFound,             // the item or one of its files does not exist
        permissionDenied,     // the system refused access
        insufficientStorage,  // no room left
    };

    static MediaEndpointOperationFailureReason unsupportedOperation(QString text)
    {
        return {Kind::unsupportedOperation, std::move(text)};
    }
    static MediaEndpointOperationFailureReason endpointUnavailable(MediaEndpointDisconnectionReason reason);
    static MediaEndpointOperationFailureReason conflict(QString text) { return {Kind::conflict, std::move(text)}; }
    static MediaEndpointOperationFailureReason unknown(QString text) { return {Kind::unknown, std::move(text)}; }
    static MediaEndpointOperationFailureReason wrongEndpoint() { return {Kind::wrongEndpoint}; }
    static MediaEndpointOperationFailureReason notFound() { return {Kind::notFound}; }
    static MediaEndpointOperationFailureReason permissionDenied() { return {Kind::permissionDenied}; }
    static MediaEndpointOperationFailureReason insufficientStorage() { return {Kind::insufficientStorage}; }

    // The reason for a failed file-system call: ENOENT gives `notFound`;
    // EACCES, EPERM and EROFS give `permissionDenied`; ENOSPC gives
    // `insufficientStorage`; anything else gives `unknown` with
    // `description`, or the error's own description when that is empty.
    static MediaEndpointOperationFailureReason fromErrorCode(const std::error_code& error,
                                                             const QString& description = {});

    Kind kind() const { return kind_; }
    // The text of `unsupportedOperation`, `conflict` and `unknown`; empty
    // for the other cases.
    const QString& text() const { return text_; }
    // The payload of `endpointUnavailable`; nothing for the other cases.
    const std::optional<MediaEndpointDisconnectionReason>& disconnectionReason() const { return disconnection_; }

    // The text shown wherever the failure is shown: the payload text
    // unchanged, the disconnection reason's text, or a fixed sentence.
    QString message() const;

    // Same case and payload; texts by canonical equivalence.
    friend bool operator==(const MediaEndpointOperationFailureReason& a, const MediaEndpointOperationFailureReason& b);

private:
    MediaEndpointOperationFailureReason(Kind kind, QString text = {}) : kind_(kind), text_(std::move(text)) {}

    Kind kind_;
    QString text_;
    std::optional<MediaEndpointDisconnectionReason> disconnection_;
};

} // namespace kestrum
