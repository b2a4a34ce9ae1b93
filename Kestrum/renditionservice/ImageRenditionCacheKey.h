#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/renditions/ImageReadRequest.h"

#include <functional>

namespace kestrum {

// What a cached or in-flight rendition is known by: the three fields of the
// request it answers. Equal keys name the same rendition.
struct ImageRenditionCacheKey {
    CullableRef cullable;
    ImageRenditionTarget target;
    ImageRenditionPreferences preferences;

    static ImageRenditionCacheKey of(const ImageReadRequest& request)
    {
        return {request.cullable, request.target, request.preferences};
    }

    friend bool operator==(const ImageRenditionCacheKey&, const ImageRenditionCacheKey&) = default;
};

inline size_t qHash(const ImageRenditionCacheKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.cullable, key.target, key.preferences);
}

} // namespace kestrum

template <> struct std::hash<kestrum::ImageRenditionCacheKey> {
    size_t operator()(const kestrum::ImageRenditionCacheKey& key) const noexcept { return kestrum::qHash(key); }
};
