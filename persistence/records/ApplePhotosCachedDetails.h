#pragma once

#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/VideoMetadata.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace vantrel::persistence {

// The cached details of one Photos-library asset read for one asset
// preference: its metadata payload and the EXIF and video metadata of its
// files. Keyed by (`localIdentifier`, `assetPreference`).
struct ApplePhotosCachedDetails {
    QString localIdentifier;
    std::optional<QDateTime> modificationDate;
    QString assetPreference; // the raw value of the asset preference
    kestrum::XMPPayload payload;
    std::optional<QString> metadataAssetRawValueSuffix;
    std::optional<kestrum::EXIFData> exif;
    std::optional<QString> videoAssetRawValueSuffix;
    std::optional<kestrum::VideoMetadata> video;

    friend bool operator==(const ApplePhotosCachedDetails&, const ApplePhotosCachedDetails&) = default;
};

// Keys are the field names; absent optionals are left out (absent or null
// read as absent); dates, inside the nested values too, are seconds since
// 2001-01-01 UTC. Decoding fails as a whole on a missing required key or a
// wrong type; a non-finite real fails encoding.
void to_json(nlohmann::json& json, const ApplePhotosCachedDetails& details);
void from_json(const nlohmann::json& json, ApplePhotosCachedDetails& details);

} // namespace vantrel::persistence
