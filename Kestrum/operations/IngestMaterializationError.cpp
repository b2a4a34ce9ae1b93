#include "Kestrum/operations/IngestMaterializationError.h"

namespace kestrum {

IngestMaterializationError IngestMaterializationError::unsupportedEndpointKind(MediaEndpointKind kind)
{
    IngestMaterializationError error;
    error.kind = Kind::unsupportedEndpointKind;
    error.endpointKind = kind;
    return error;
}

IngestMaterializationError IngestMaterializationError::wrongEndpoint(CullableRef cullable, MediaEndpointID endpoint)
{
    IngestMaterializationError error;
    error.kind = Kind::wrongEndpoint;
    error.cullable = std::move(cullable);
    error.endpoint = std::move(endpoint);
    return error;
}

IngestMaterializationError IngestMaterializationError::invalidLocalBaseURL(QString rawValue)
{
    IngestMaterializationError error;
    error.kind = Kind::invalidLocalBaseURL;
    error.rawValue = std::move(rawValue);
    return error;
}

QString IngestMaterializationError::message() const
{
    switch (kind) {
    case Kind::unsupportedEndpointKind:
        return QStringLiteral("unsupportedEndpointKind(%1)").arg(toString(endpointKind));
    case Kind::wrongEndpoint:
        return QStringLiteral("wrongEndpoint(cullable: %1, endpoint: %2)").arg(cullable.rawValue, endpoint.rawValue);
    case Kind::invalidLocalBaseURL:
        return QStringLiteral("invalidLocalBaseURL(\"%1\")").arg(rawValue);
    }
    return {};
}

} // namespace kestrum
