#pragma once

#include "Kestrum/model/MediaEndpointID.h"

namespace kestrum {

// The identity of one item on one endpoint. `rawValue` is the endpoint's own
// identifier form (a file URL text for folders, see FileURLText.h).
struct CullableRef {
    MediaEndpointID endpointID;
    QString rawValue;

    friend bool operator==(const CullableRef&, const CullableRef&) = default;
};

inline size_t qHash(const CullableRef& ref, size_t seed = 0) noexcept
{
    return qHashMulti(seed, ref.endpointID.rawValue, ref.rawValue);
}

} // namespace kestrum

template <>
struct std::hash<kestrum::CullableRef> {
    size_t operator()(const kestrum::CullableRef& ref) const noexcept { return kestrum::qHash(ref); }
};
