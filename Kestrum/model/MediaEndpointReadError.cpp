#include "Kestrum/model/MediaEndpointReadError.h"

namespace kestrum {

QString MediaEndpointReadError::message() const
{
    switch (kind_) {
    case Kind::endpointUnavailable:
        if (reason_)
            return reason_->readFailureMessage();
        break;
    case Kind::wrongEndpoint:
    case Kind::notFound:
        return tr("The requested item is no longer available.");
    case Kind::permissionDenied:
        return tr("Vantrel does not have permission to read this item.");
    case Kind::invalidRequest:
        return tr("The requested data could not be loaded.");
    case Kind::unsupported:
        return tr("This source does not support the requested data.");
    case Kind::unreadable:
        return tr("The requested data could not be read.");
    }
    return tr("The requested data could not be read.");
}

} // namespace kestrum
