#pragma once

#include "Kestrum/core/Error.h"
#include "Kestrum/endpoint/MediaEndpointOperationFailureReason.h"

#include <exception>

namespace kestrum {

// The error the filesystem endpoint's own operations throw: just the reason
// an item or call failed, shown with the reason's text.
class FilesystemEndpointError : public Error {
public:
    explicit FilesystemEndpointError(MediaEndpointOperationFailureReason reason) : reason(std::move(reason)) {}

    QString message() const override;

    MediaEndpointOperationFailureReason reason;
};

// The reason an item failed with `error`: the reason a FilesystemEndpointError
// carries, else `unknown` with the error's description.
MediaEndpointOperationFailureReason itemFailureReason(const std::exception_ptr& error);

// The failure reason of any error thrown by a file operation: the reason a
// FilesystemEndpointError carries, the reason of a POSIX error number in the
// chain (not found, permission denied, no space, unsupported), else
// `unknown` with the diagnostic description.
MediaEndpointOperationFailureReason failureReason(const std::exception_ptr& error);

// "domain code: description; underlying domain code: description" for logs
// and for the text of `unknown` reasons.
QString diagnosticDescription(const std::exception_ptr& error);

} // namespace kestrum
