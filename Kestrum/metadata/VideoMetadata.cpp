#include "Kestrum/metadata/VideoMetadata.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/core/Json.h"

namespace kestrum {

bool operator==(const VideoMetadata& a, const VideoMetadata& b)
{
    return a.durationSeconds == b.durationSeconds && a.nominalFrameRate == b.nominalFrameRate &&
           canonicallyEqual(a.codec, b.codec) && a.estimatedDataRate == b.estimatedDataRate &&
           a.hasAudio == b.hasAudio && a.whiteBalanceKelvin == b.whiteBalanceKelvin && a.shutterAngle == b.shutterAngle;
}

void to_json(Json& j, const VideoMetadata& value)
{
    j = Json::object();
    putOptional(j, "durationSeconds", value.durationSeconds);
    putOptional(j, "nominalFrameRate", value.nominalFrameRate);
    putOptional(j, "codec", value.codec);
    putOptional(j, "estimatedDataRate", value.estimatedDataRate);
    putOptional(j, "hasAudio", value.hasAudio);
    putOptional(j, "whiteBalanceKelvin", value.whiteBalanceKelvin);
    putOptional(j, "shutterAngle", value.shutterAngle);
}

void from_json(const Json& j, VideoMetadata& value)
{
    VideoMetadata decoded;
    decoded.durationSeconds = optionalField<double>(j, "durationSeconds");
    decoded.nominalFrameRate = optionalField<double>(j, "nominalFrameRate");
    decoded.codec = optionalField<QString>(j, "codec");
    decoded.estimatedDataRate = optionalField<double>(j, "estimatedDataRate");
    decoded.hasAudio = optionalField<bool>(j, "hasAudio");
    decoded.whiteBalanceKelvin =
        optionalField<qint64>(j, "whiteBalanceKelvin");
    decoded.shutterAngle = optionalField<double>(j, "shutterAngle");
    value = std::move(decoded);
}

} // namespace kestrum
