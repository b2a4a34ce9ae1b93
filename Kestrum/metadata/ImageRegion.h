#pragma once

#include "Kestrum/metadata/AltLang.h"
#include "Kestrum/metadata/RegionBoundary.h"
#include "Kestrum/metadata/RegionDescriptor.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace kestrum {

// A region of the image and what it shows (IPTC Extension Image Region).
struct ImageRegion {
    std::optional<AltLang> name{};
    std::optional<std::vector<QString>> organizationNames{};
    std::optional<std::vector<QString>> personNames{};
    std::optional<RegionBoundary> regionBoundary{};
    std::optional<std::vector<RegionDescriptor>> contentTypes{};
    std::optional<std::vector<RegionDescriptor>> roles{};
    std::optional<QString> regionId{}; // identifier of the region within the image
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const ImageRegion& a, const ImageRegion& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const ImageRegion& value);
void from_json(const nlohmann::json& j, ImageRegion& value);

} // namespace kestrum
