#pragma once

#include "Kestrum/workflow/DNGCompression.h"
#include "Kestrum/workflow/DNGLossyImageSize.h"
#include "Kestrum/workflow/DNGPreviewSize.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace kestrum {

// The options a RAW-to-DNG conversion hands to the converter. A
// default-built value is the configuration a new conversion step starts with.
struct DNGConvertConfig {
    static QString defaultCompatibilityVersion() { return QStringLiteral("15.3"); }

    DNGCompression compression = DNGCompression::lossless;
    DNGPreviewSize previewSize = DNGPreviewSize::medium;
    bool embedFastLoadData = true;
    bool embedOriginalRaw = false;
    bool useLossyCompression = false;
    DNGLossyImageSize lossyImageSize = DNGLossyImageSize::preservePixelCount();
    QString compatibilityVersion = defaultCompatibilityVersion();

    friend bool operator==(const DNGConvertConfig&, const DNGConvertConfig&) = default;
};

// The seven keys "compression", "previewSize" (raw values),
// "embedFastLoadData", "embedOriginalRaw", "useLossyCompression",
// "lossyImageSize" and "compatibilityVersion", all required when reading.
void to_json(nlohmann::json& j, const DNGConvertConfig& value);
void from_json(const nlohmann::json& j, DNGConvertConfig& value);

} // namespace kestrum
