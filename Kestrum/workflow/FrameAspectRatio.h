#pragma once

#include "Kestrum/core/EnumNames.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace kestrum {

// The shape of a framed canvas: nine fixed shapes, or a custom ratio of two
// integer terms (`width`, `height`, used by `custom` only).
struct FrameAspectRatio {
    enum class Kind {
        square,
        portrait4x5,
        portrait3x4,
        portrait2x3,
        portrait9x16,
        landscape5x4,
        landscape3x2,
        landscape16x9,
        original,
        custom
    };

    Kind kind = Kind::square;
    std::int64_t width = 0;
    std::int64_t height = 0;

    static FrameAspectRatio fixed(Kind kind) { return {kind, 0, 0}; }
    static FrameAspectRatio custom(std::int64_t width, std::int64_t height) { return {Kind::custom, width, height}; }

    friend bool operator==(const FrameAspectRatio& a, const FrameAspectRatio& b)
    {
        return a.kind == b.kind && (a.kind != Kind::custom || (a.width == b.width && a.height == b.height));
    }
};

// An object with exactly one member naming the case: {"square": {}}, …,
// {"custom": {"width": w, "height": h}}. Members with other names are not
// counted when reading; any other number of case members fails with
// "Invalid number of keys found, expected one.".
void to_json(nlohmann::json& j, const FrameAspectRatio& value);
void from_json(const nlohmann::json& j, FrameAspectRatio& value);

} // namespace kestrum
