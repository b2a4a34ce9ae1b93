#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace vantrel::persistence {

// The cached listing summary of one Photos-library asset: its base name and
// its files. Keyed by `localIdentifier`.
struct ApplePhotosCachedAssetSummary {
    struct Asset {
        // Stored by its case name; no other text decodes.
        KESTRUM_NESTED_ENUM(Kind, raw, processed, video, xmp, thumbnail, unsupported)

        QString rawValueSuffix; // the file's reference raw value after the local identifier
        Kind kind = Kind::unsupported;
        std::optional<QString> displayName;
        std::optional<QString> fileExtension;

        friend bool operator==(const Asset&, const Asset&) = default;
    };

    QString localIdentifier;
    std::optional<QDateTime> modificationDate;
    std::optional<QString> baseName;
    std::vector<Asset> assets;

    friend bool operator==(const ApplePhotosCachedAssetSummary&, const ApplePhotosCachedAssetSummary&) = default;
};

// Keys are the field names; absent optionals are left out (absent or null
// read as absent); dates are seconds since 2001-01-01 UTC. Decoding fails
// as a whole on a missing required key, a wrong type or an unknown kind.
void to_json(nlohmann::json& json, const ApplePhotosCachedAssetSummary::Asset& asset);
void from_json(const nlohmann::json& json, ApplePhotosCachedAssetSummary::Asset& asset);
void to_json(nlohmann::json& json, const ApplePhotosCachedAssetSummary& summary);
void from_json(const nlohmann::json& json, ApplePhotosCachedAssetSummary& summary);

} // namespace vantrel::persistence
