#pragma once

#include "Kestrum/model/MediaEndpointID.h"

namespace kestrum {

// The identity of one asset (file or resource) on one endpoint. Distinct
// from CullableRef even where the texts coincide.
struct MediaAssetRef {
    MediaEndpointID endpointID;
    QString rawValue;

    friend bool operator==(const MediaAssetRef&, const MediaAssetRef&) = default;
};

inline size_t qHash(const MediaAssetRef& ref, size_t seed = 0) noexcept
{
    return qHashMulti(seed, ref.endpointID.rawValue, ref.rawValue);
}

} // namespace kestrum

template <>
struct std::hash<kestrum::MediaAssetRef> {
    size_t operator()(const kestrum::MediaAssetRef& ref) const noexcept { return kestrum::qHash(ref); }
};
