#include "Kestrum/workflow/DNGConvertConfig.h"

#include "Kestrum/core/Error.h"
#include "Kestrum/core/Json.h"

#include <cmath>

namespace kestrum {

void to_json(nlohmann::json& j, const DNGLossyImageSize& value)
{
    if (const auto* edge = std::get_if<DNGLossyImageSize::LimitLongEdge>(&value.value))
        j = {{"limitLongEdge", {{"pixels", edge->pixels}}}};
    else if (const auto* count = std::get_if<DNGLossyImageSize::LimitPixelCount>(&value.value)) {
        if (!std::isfinite(count->megapixels))
            throwNonFiniteReal("megapixels");
        j = {{"limitPixelCount", {{"megapixels", count->megapixels}}}};
    } else
        j = {{"preservePixelCount", nlohmann::json::object()}};
}

void from_json(const nlohmann::json& j, DNGLossyImageSize& value)
{
    if (!j.is_object())
        throwTypeMismatch("object", j.type_name());
    const char* const keys[] = {"preservePixelCount", "limitLongEdge", "limitPixelCount"};
    const char* found = nullptr;
    int count = 0;
    for (const char* key : keys) {
        if (j.contains(key)) {
            found = key;
            ++count;
        }
    }
    if (count != 1)
        throw DecodingError(DecodingError::Kind::typeMismatch,
                            QStringLiteral("Invalid number of keys found, expected one."));
    const auto& payload = j.at(found);
    if (!payload.is_object())
        throwTypeMismatch("object", payload.type_name());
    if (found == keys[1])
        value = DNGLossyImageSize::limitLongEdge(requiredField<std::int64_t>(payload, "pixels"));
    else if (found == keys[2])
        value = DNGLossyImageSize::limitPixelCount(requiredField<double>(payload, "megapixels"));
    else
        value = DNGLossyImageSize::preservePixelCount();
}

void to_json(nlohmann::json& j, const DNGConvertConfig& value)
{
    j = nlohmann::json::object();
    j["compression"] = value.compression;
    j["previewSize"] = value.previewSize;
    j["embedFastLoadData"] = value.embedFastLoadData;
    j["embedOriginalRaw"] = value.embedOriginalRaw;
    j["useLossyCompression"] = value.useLossyCompression;
    j["lossyImageSize"] = value.lossyImageSize;
    j["compatibilityVersion"] = value.compatibilityVersion;
}

void from_json(const nlohmann::json& j, DNGConvertConfig& value)
{
    DNGConvertConfig out;
    out.compression = requiredField<DNGCompression>(j, "compression");
    out.previewSize = requiredField<DNGPreviewSize>(j, "previewSize");
    out.embedFastLoadData = requiredField<bool>(j, "embedFastLoadData");
    out.embedOriginalRaw = requiredField<bool>(j, "embedOriginalRaw");
    out.useLossyCompression = requiredField<bool>(j, "useLossyCompression");
    out.lossyImageSize = requiredField<DNGLossyImageSize>(j, "lossyImageSize");
    out.compatibilityVersion = requiredField<QString>(j, "compatibilityVersion");
    value = std::move(out);
}

} // namespace kestrum
