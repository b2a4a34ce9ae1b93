#pragma once

#include "Kestrum/model/CreateCullableRequestID.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaAssetRef.h"
#include "Kestrum/model/MediaEndpointContainerRef.h"

#include <variant>

namespace kestrum {

// The resource an activity entry names: an item, one of its files, a
// container, or a create request whose item does not exist yet.
struct MediaResourceRef {
    enum class Kind { cullable, asset, container, createRequest };

    std::variant<CullableRef, MediaAssetRef, MediaEndpointContainerRef, CreateCullableRequestID> value;

    Kind kind() const { return static_cast<Kind>(value.index()); }
    const CullableRef* cullable() const { return std::get_if<CullableRef>(&value); }
    const MediaAssetRef* asset() const { return std::get_if<MediaAssetRef>(&value); }
    const MediaEndpointContainerRef* container() const { return std::get_if<MediaEndpointContainerRef>(&value); }
    const CreateCullableRequestID* createRequest() const { return std::get_if<CreateCullableRequestID>(&value); }

    friend bool operator==(const MediaResourceRef&, const MediaResourceRef&) = default;
};

} // namespace kestrum
