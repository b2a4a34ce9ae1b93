#include "persistence/records/ApplePhotosCachedDetails.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

using kestrum::Json;

void to_json(Json& json, const ApplePhotosCachedDetails& details)
{
    json = Json::object();
    json["localIdentifier"] = details.localIdentifier;
    kestrum::putOptional(json, "modificationDate", details.modificationDate);
    json["assetPreference"] = details.assetPreference;
    json["payload"] = details.payload;
    kestrum::putOptional(json, "metadataAssetRawValueSuffix", details.metadataAssetRawValueSuffix);
    kestrum::putOptional(json, "exif", details.exif);
    kestrum::putOptional(json, "videoAssetRawValueSuffix", details.videoAssetRawValueSuffix);
    kestrum::putOptional(json, "video", details.video);
}

void from_json(const Json& json, ApplePhotosCachedDetails& details)
{
    details = ApplePhotosCachedDetails{
        kestrum::requiredField<QString>(json, "localIdentifier"),
        kestrum::optionalField<QDateTime>(json, "modificationDate"),
        kestrum::requiredField<QString>(json, "assetPreference"),
        kestrum::requiredField<kestrum::XMPPayload>(json, "payload"),
        kestrum::optionalField<QString>(json, "metadataAssetRawValueSuffix"),
        kestrum::optionalField<kestrum::EXIFData>(json, "exif"),
        kestrum::optionalField<QString>(json, "videoAssetRawValueSuffix"),
        kestrum::optionalField<kestrum::VideoMetadata>(json, "video"),
    };
}

} // namespace vantrel::persistence
