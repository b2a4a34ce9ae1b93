#pragma once

#include "Kestrum/model/CreateCullableRequestID.h"
#include "Kestrum/model/CullableRef.h"

#include <variant>

namespace kestrum {

// What a warning is about: an item of an operation, or a create or move
// request.
struct MediaEndpointOperationSubject {
    enum class Kind { cullable, createRequest };

    std::variant<CullableRef, CreateCullableRequestID> value;

    Kind kind() const { return static_cast<Kind>(value.index()); }
    const CullableRef* cullable() const { return std::get_if<CullableRef>(&value); }
    const CreateCullableRequestID* createRequest() const { return std::get_if<CreateCullableRequestID>(&value); }

    friend bool operator==(const MediaEndpointOperationSubject&, const MediaEndpointOperationSubject&) = default;
};

} // namespace kestrum
