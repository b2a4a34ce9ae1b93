#include "Kestrum/metadata/VideoMetadata.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/CanonicalText.h"
#include "Kestrum/metadata/StrictJsonValues.h"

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
    putFiniteReal(j, "durationSeconds", value.durationSeconds);
    putFiniteReal(j, "nominalFrameRate", value.nominalFrameRate);
    putOptional(j, "codec", value.codec);
    putFiniteReal(j, "estimatedDataRate", value.estimatedDataRate);
    putOptional(j, "hasAudio", value.hasAudio);
    putOptional(j, "whiteBalanceKelvin", value.whiteBalanceKelvin);
    putFiniteReal(j, "shutterAngle", value.shutterAngle);
}

void from_json(const Json& j, VideoMetadata& value)
{
    const auto real = [](const Json& v) { return readStrictReal(v); };
    VideoMetadata decoded;
    decoded.durationSeconds = optionalStrictField(j, "durationSeconds", real);
    decoded.nominalFrameRate = optionalStrictField(j, "nominalFrameRate", real);
    decoded.codec = optionalStrictField(j, "codec", [](const Json& v) { return v.get<QString>(); });
    decoded.estimatedDataRate = optionalStrictField(j, "estimatedDataRate", real);
    decoded.hasAudio = optionalStrictField(j, "hasAudio", [](const Json& v) { return readStrictBool(v); });
    decoded.whiteBalanceKelvin =
        optionalStrictField(j, "whiteBalanceKelvin", [](const Json& v) { return readStrictInteger(v); });
    decoded.shutterAngle = optionalStrictField(j, "shutterAngle", real);
    value = std::move(decoded);
}

} // namespace kestrum
