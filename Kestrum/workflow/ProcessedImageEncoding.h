#pragma once

#include "Kestrum/workflow/ColorSpaceOption.h"
#include "Kestrum/workflow/ProcessedImageFormat.h"

#include <nlohmann/json_fwd.hpp>

namespace kestrum {

// How a rendered image is written: format, lossy quality (0 to 1) and colour
// space. Qualities compare as numbers, so a quality that is not a number
// equals nothing.
struct ProcessedImageEncoding {
    ProcessedImageFormat format = ProcessedImageFormat::jpeg;
    double quality = 0.9;
    ColorSpaceOption colorSpace = ColorSpaceOption::sRGB;

    friend bool operator==(const ProcessedImageEncoding&, const ProcessedImageEncoding&) = default;
};

// {"format", "quality", "colorSpace"}, all written and all required.
void to_json(nlohmann::json& j, const ProcessedImageEncoding& value);
void from_json(const nlohmann::json& j, ProcessedImageEncoding& value);

} // namespace kestrum
