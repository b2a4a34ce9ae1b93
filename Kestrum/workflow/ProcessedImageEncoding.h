#pragma once

#include "Kestrum/workflow/ColorSpaceOption.h"
#include "Kestrum/workflow/ProcessedImageFormat.h"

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

} // namespace kestrum
