#pragma once

#include "Kestrum/core/Error.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointKind.h"

#include <QString>

namespace kestrum {

// Why a source item could not be made available as local files.
class IngestMaterializationError : public Error {
public:
    enum class Kind { unsupportedEndpointKind, wrongEndpoint, invalidLocalBaseURL };

    static IngestMaterializationError unsupportedEndpointKind(MediaEndpointKind kind);
    static IngestMaterializationError wrongEndpoint(CullableRef cullable, MediaEndpointID endpoint);
    static IngestMaterializationError invalidLocalBaseURL(QString rawValue);

    // The case with its payload, as the ingest step reports it:
    // unsupportedEndpointKind(camera), wrongEndpoint(cullable: …, endpoint:
    // …), invalidLocalBaseURL("…").
    QString message() const override;

    Kind kind = Kind::unsupportedEndpointKind;
    MediaEndpointKind endpointKind = MediaEndpointKind::filesystem; // unsupportedEndpointKind
    CullableRef cullable;                                           // wrongEndpoint
    MediaEndpointID endpoint;                                       // wrongEndpoint
    QString rawValue;                                               // invalidLocalBaseURL

    friend bool operator==(const IngestMaterializationError& a, const IngestMaterializationError& b)
    {
        return a.kind == b.kind && a.endpointKind == b.endpointKind && a.cullable == b.cullable &&
               a.endpoint == b.endpoint && a.rawValue == b.rawValue;
    }
};

} // namespace kestrum
