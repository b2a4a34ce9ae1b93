#pragma once

#include "Kestrum/workflow/ColorSpaceOption.h"

#include <QImage>

#include <optional>

namespace kestrum {

// `image` re-rendered into the colour space of `option` as 8-bit RGBA, the
// result tagged with that space. An image without a colour space of its own
// is taken as sRGB. Nothing when no option is given or no image results.
std::optional<QImage> convertImageColorSpace(const QImage& image, std::optional<ColorSpaceOption> option);

} // namespace kestrum
