#pragma once

#include "Kestrum/core/EnumNames.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>

namespace kestrum {

// What items are sorted by: a file value, a metadata value or an EXIF value.
KESTRUM_ENUM(SortKey, captureDate, modificationDate, fileName, fileType, rating, fileSize, iso, cameraMake, cameraModel,
             lensModel, focalLength, focalLength35mm, aperture, shutterSpeed, exposureBias, imageWidth, imageHeight,
             megapixels, colorLabel, flagStatus, favoriteStatus, title, creator)

// Every key, in case order.
inline constexpr auto allSortKeys = [] {
    std::array<SortKey, enumCases<SortKey>().size()> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = enumCases<SortKey>()[i].value;
    return keys;
}();

// Whether the key compares a value read from the item's EXIF data (the
// capture time counts as one).
constexpr bool needsEXIFDetails(SortKey key)
{
    switch (key) {
    case SortKey::captureDate:
    case SortKey::iso:
    case SortKey::cameraMake:
    case SortKey::cameraModel:
    case SortKey::lensModel:
    case SortKey::focalLength:
    case SortKey::focalLength35mm:
    case SortKey::aperture:
    case SortKey::shutterSpeed:
    case SortKey::exposureBias:
    case SortKey::imageWidth:
    case SortKey::imageHeight:
    case SortKey::megapixels:
        return true;
    default:
        return false;
    }
}

} // namespace kestrum

// Stored as an object with one member named after the case and an empty
// object as its value: {"fileName":{}}. Decoding counts only members named
// after a case; anything but exactly one throws a type mismatch "Invalid
// number of keys found, expected one.". The member's value must be an object
// (its contents are not read).
namespace nlohmann {

template <> struct adl_serializer<kestrum::SortKey> {
    static void to_json(nlohmann::json& j, kestrum::SortKey value);
    static void from_json(const nlohmann::json& j, kestrum::SortKey& value);
};

} // namespace nlohmann
