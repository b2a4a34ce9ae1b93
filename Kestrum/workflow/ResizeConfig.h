#pragma once

#include "Kestrum/workflow/ResizeEdge.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace kestrum {

// The target of a resize: one side of the image and its length in pixels.
struct ResizeConfig {
    ResizeEdge edge = ResizeEdge::longEdge;
    std::int64_t dimension = 0;

    friend bool operator==(const ResizeConfig&, const ResizeConfig&) = default;
};

// {"edge": raw text, "dimension": integer}, both required when reading.
void to_json(nlohmann::json& j, const ResizeConfig& value);
void from_json(const nlohmann::json& j, ResizeConfig& value);

} // namespace kestrum
