#pragma once

#include <QString>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// The technical facts of one video file, and the two camera settings that
// only video files carry. Every field is optional.
struct VideoMetadata {
    std::optional<double> durationSeconds{};
    std::optional<double> nominalFrameRate{};  // frames per second of the first video track
    std::optional<QString> codec{};            // display name, else the four-character code
    std::optional<double> estimatedDataRate{}; // bits per second
    std::optional<bool> hasAudio{};
    std::optional<qint64> whiteBalanceKelvin{};
    std::optional<double> shutterAngle{}; // degrees

    // Field by field: reals numerically (NaN equals nothing, 0 equals -0),
    // the codec by canonical equivalence; present never equals absent.
    friend bool operator==(const VideoMetadata& a, const VideoMetadata& b);
};

// A keyed object with the field names as keys; absent fields are left out.
// Decoding reads a missing key or null as absent, ignores unknown keys and
// fails as a whole on a value of the wrong kind. Encoding refuses a real
// that is not finite (NonFiniteRealEncodingError).
void to_json(nlohmann::json& j, const VideoMetadata& value);
void from_json(const nlohmann::json& j, VideoMetadata& value);

} // namespace kestrum
