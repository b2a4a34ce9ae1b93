#pragma once

#include "Kestrum/workflow/DNGCompression.h"
#include "Kestrum/workflow/DNGLossyImageSize.h"
#include "Kestrum/workflow/DNGPreviewSize.h"

#include <QString>

namespace kestrum {

// The options a RAW-to-DNG conversion hands to the converter.
struct DNGConvertConfig {
    DNGCompression compression = DNGCompression::lossless;
    DNGPreviewSize previewSize = DNGPreviewSize::medium;
    bool embedFastLoadData = false;
    bool embedOriginalRaw = false;
    bool useLossyCompression = false;
    DNGLossyImageSize lossyImageSize;
    QString compatibilityVersion;

    friend bool operator==(const DNGConvertConfig&, const DNGConvertConfig&) = default;
};

} // namespace kestrum
