#include "persistence/stores/VellosetPublishingError.h"

namespace vantrel::persistence {

QString VellosetPublishingError::message() const
{
    switch (kind) {
    case Kind::invalidName:
        return QStringLiteral("Velloset name cannot be empty.");
    case Kind::producerIdentityRequired:
        return QStringLiteral("A producer identity is required to publish Velloset.");
    case Kind::producerMismatch:
        return QStringLiteral("Only the device that created this Velloset can update it.");
    case Kind::recordUnavailable:
        return QStringLiteral("This Velloset is no longer available.");
    }
    return {};
}

} // namespace vantrel::persistence
