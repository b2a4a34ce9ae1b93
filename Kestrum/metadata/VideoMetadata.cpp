#include "Kestrum/metadata/VideoMetadata.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kVideoMetadataFields = std::tuple{
    detail::field("durationSeconds", &VideoMetadata::durationSeconds),
    detail::field("nominalFrameRate", &VideoMetadata::nominalFrameRate),
    detail::field("codec", &VideoMetadata::codec),
    detail::field("estimatedDataRate", &VideoMetadata::estimatedDataRate),
    detail::field("hasAudio", &VideoMetadata::hasAudio),
    detail::field("whiteBalanceKelvin", &VideoMetadata::whiteBalanceKelvin),
    detail::field("shutterAngle", &VideoMetadata::shutterAngle)};

} // namespace

bool operator==(const VideoMetadata& a, const VideoMetadata& b)
{
    return detail::recordsEqual(a, b, kVideoMetadataFields);
}

void to_json(Json& json, const VideoMetadata& value)
{
    json = detail::encodeRecord(value, kVideoMetadataFields);
}

void from_json(const Json& json, VideoMetadata& value)
{
    value = detail::decodeRecord<VideoMetadata>(json, kVideoMetadataFields);
}

} // namespace kestrum
