#include "persistence/records/ApplePhotosCachedAssetSummary.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

using kestrum::Json;

void to_json(Json& json, const ApplePhotosCachedAssetSummary::Asset& asset)
{
    json = Json::object();
    json["rawValueSuffix"] = asset.rawValueSuffix;
    json["kind"] = asset.kind;
    kestrum::putOptional(json, "displayName", asset.displayName);
    kestrum::putOptional(json, "fileExtension", asset.fileExtension);
}

void from_json(const Json& json, ApplePhotosCachedAssetSummary::Asset& asset)
{
    asset = ApplePhotosCachedAssetSummary::Asset{
        kestrum::requiredField<QString>(json, "rawValueSuffix"),
        kestrum::requiredField<ApplePhotosCachedAssetSummary::Asset::Kind>(json, "kind"),
        kestrum::optionalField<QString>(json, "displayName"),
        kestrum::optionalField<QString>(json, "fileExtension"),
    };
}

void to_json(Json& json, const ApplePhotosCachedAssetSummary& summary)
{
    json = Json::object();
    json["localIdentifier"] = summary.localIdentifier;
    kestrum::putOptional(json, "modificationDate", summary.modificationDate);
    kestrum::putOptional(json, "baseName", summary.baseName);
    json["assets"] = summary.assets;
}

void from_json(const Json& json, ApplePhotosCachedAssetSummary& summary)
{
    summary = ApplePhotosCachedAssetSummary{
        kestrum::requiredField<QString>(json, "localIdentifier"),
        kestrum::optionalField<QDateTime>(json, "modificationDate"),
        kestrum::optionalField<QString>(json, "baseName"),
        kestrum::requiredField<std::vector<ApplePhotosCachedAssetSummary::Asset>>(json, "assets"),
    };
}

} // namespace vantrel::persistence
