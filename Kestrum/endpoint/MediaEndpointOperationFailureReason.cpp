#include "Kestrum/endpoint/MediaEndpointOperationFailureReason.h"

#include "Kestrum/core/CanonicalText.h"

#include <cerrno>

namespace kestrum {

MediaEndpointOperationFailureReason
MediaEndpointOperationFailureReason::endpointUnavailable(MediaEndpointDisconnectionReason reason)
{
    MediaEndpointOperationFailureReason failure(Kind::endpointUnavailable);
    failure.disconnection_ = std::move(reason);
    return failure;
}

MediaEndpointOperationFailureReason MediaEndpointOperationFailureReason::fromErrorCode(const std::error_code& error,
                                                                                       const QString& description)
{
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        switch (error.value()) {
        case ENOENT:
            return notFound();
        case EACCES:
        case EPERM:
        case EROFS:
            return permissionDenied();
        case ENOSPC:
            return insufficientStorage();
        default:
            break;
        }
    }
    return unknown(description.isEmpty() ? QString::fromStdString(error.message()) : description);
}

QString MediaEndpointOperationFailureReason::message() const
{
    switch (kind_) {
    case Kind::unsupportedOperation:
    case Kind::conflict:
    case Kind::unknown:
        return text_;
    case Kind::endpointUnavailable:
        return disconnection_->activityLogMessage();
    case Kind::wrongEndpoint:
        return tr("The item belongs to another media endpoint.");
    case Kind::notFound:
        return tr("The item could not be found.");
    case Kind::permissionDenied:
        return tr("Permission was denied.");
    case Kind::insufficientStorage:
        return tr("There is not enough storage available.");
    }
    return text_;
}

bool operator==(const MediaEndpointOperationFailureReason& a, const MediaEndpointOperationFailureReason& b)
{
    return a.kind_ == b.kind_ && canonicallyEqual(a.text_, b.text_) && a.disconnection_ == b.disconnection_;
}

} // namespace kestrum
