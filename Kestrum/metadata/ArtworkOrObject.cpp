#include "Kestrum/metadata/ArtworkOrObject.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kArtworkOrObjectFields =
    std::tuple{detail::field("title", &ArtworkOrObject::title),
               detail::field("creator", &ArtworkOrObject::creator),
               detail::field("source", &ArtworkOrObject::source),
               detail::field("sourceInventoryNumber", &ArtworkOrObject::sourceInventoryNumber),
               detail::field("sourceInventoryUrl", &ArtworkOrObject::sourceInventoryUrl),
               detail::field("copyrightNotice", &ArtworkOrObject::copyrightNotice),
               detail::field("dateCreated", &ArtworkOrObject::dateCreated),
               detail::field("circaDateCreated", &ArtworkOrObject::circaDateCreated),
               detail::field("physicalDescription", &ArtworkOrObject::physicalDescription),
               detail::field("contentDescription", &ArtworkOrObject::contentDescription),
               detail::field("contributionDescription", &ArtworkOrObject::contributionDescription),
               detail::field("creatorIds", &ArtworkOrObject::creatorIds),
               detail::field("currentCopyrightOwnerId", &ArtworkOrObject::currentCopyrightOwnerId),
               detail::field("currentCopyrightOwnerName", &ArtworkOrObject::currentCopyrightOwnerName),
               detail::field("currentLicensorId", &ArtworkOrObject::currentLicensorId),
               detail::field("currentLicensorName", &ArtworkOrObject::currentLicensorName),
               detail::field("stylePeriod", &ArtworkOrObject::stylePeriod)};

} // namespace

bool operator==(const ArtworkOrObject& a, const ArtworkOrObject& b)
{
    return detail::recordsEqual(a, b, kArtworkOrObjectFields);
}

void to_json(nlohmann::json& j, const ArtworkOrObject& value)
{
    j = detail::encodeRecord(value, kArtworkOrObjectFields);
}

void from_json(const nlohmann::json& j, ArtworkOrObject& value)
{
    value = detail::decodeRecord<ArtworkOrObject>(j, kArtworkOrObjectFields);
}

} // namespace kestrum
