#include "Kestrum/workflow/FrameAspectRatio.h"

#include "Kestrum/core/Json.h"

#include <array>
#include <string_view>

namespace kestrum {
namespace {

constexpr std::array<std::string_view, 10> frameAspectRatioKeys = {
    "square",       "portrait4x5",  "portrait3x4",   "portrait2x3", "portrait9x16",
    "landscape5x4", "landscape3x2", "landscape16x9", "original",    "custom"};

} // namespace

void to_json(Json& j, const FrameAspectRatio& value)
{
    const std::string key(frameAspectRatioKeys[std::size_t(value.kind)]);
    if (value.kind == FrameAspectRatio::Kind::custom)
        j = Json{{key, Json{{"width", value.width}, {"height", value.height}}}};
    else
        j = Json{{key, Json::object()}};
}

void from_json(const Json& j, FrameAspectRatio& value)
{
    if (!j.is_object())
        throwTypeMismatch("object", j.type_name());
    std::size_t found = 0;
    int count = 0;
    for (std::size_t i = 0; i < frameAspectRatioKeys.size(); ++i) {
        if (j.contains(frameAspectRatioKeys[i])) {
            found = i;
            ++count;
        }
    }
    if (count != 1)
        throw DecodingError(DecodingError::Kind::typeMismatch,
                            QStringLiteral("Invalid number of keys found, expected one."));
    const auto& payload = j.at(frameAspectRatioKeys[found]);
    if (!payload.is_object())
        throwTypeMismatch("object", payload.type_name());
    const auto kind = FrameAspectRatio::Kind(found);
    if (kind == FrameAspectRatio::Kind::custom)
        value = FrameAspectRatio::custom(requiredField<std::int64_t>(payload, "width"),
                                         requiredField<std::int64_t>(payload, "height"));
    else
        value = FrameAspectRatio::fixed(kind);
}

} // namespace kestrum
