#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHashFunctions>

#include <functional>

namespace kestrum {

// What a mutation the session submitted itself changes on its item, chosen
// from the first step of the operation: an XMP metadata write (`xmp`), an
// EXIF write (`exif`), a Finder label or lock change (`filesystemAttributes`),
// and anything else, or no step at all (`structural`).
KESTRUM_ENUM(OwnedMutationEffect, xmp, exif, filesystemAttributes, structural)

inline size_t qHash(OwnedMutationEffect effect, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(effect), seed);
}

} // namespace kestrum

template <>
struct std::hash<kestrum::OwnedMutationEffect> {
    size_t operator()(kestrum::OwnedMutationEffect effect) const noexcept { return kestrum::qHash(effect); }
};
