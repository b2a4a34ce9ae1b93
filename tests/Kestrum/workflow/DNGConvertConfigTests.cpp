#include "Kestrum/core/Error.h"
#include "Kestrum/core/Json.h"
#include "Kestrum/workflow/DNGConvertConfig.h"
#include "Kestrum/metadata/StripMetadataOptions.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrum {
namespace {

TEST(DNGConvertConfigTests, NewConfigurationAndItsStoredForm)
{
    const DNGConvertConfig fresh;
    EXPECT_EQ(nlohmann::json(fresh), nlohmann::json::parse(R"({
        "compression": "Lossless", "previewSize": "Medium", "embedFastLoadData": true,
        "embedOriginalRaw": false, "useLossyCompression": false,
        "lossyImageSize": {"preservePixelCount": {}}, "compatibilityVersion": "15.3"})"));

    struct Row {
        const char* name;
        DNGConvertConfig config;
    };
    DNGConvertConfig edge;
    edge.compression = DNGCompression::linear;
    edge.previewSize = DNGPreviewSize::fullSize;
    edge.useLossyCompression = true;
    edge.lossyImageSize = DNGLossyImageSize::limitLongEdge(2048);
    DNGConvertConfig count = edge;
    count.previewSize = DNGPreviewSize::none;
    count.lossyImageSize = DNGLossyImageSize::limitPixelCount(1.5);
    count.compatibilityVersion = QStringLiteral("12.4");
    const Row rows[] = {{"new", fresh}, {"long edge", edge}, {"pixel count", count}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeJson<DNGConvertConfig>(encodeJson(row.config)), row.config);
    }
    EXPECT_EQ(nlohmann::json(count)["previewSize"], "None");
    EXPECT_EQ(nlohmann::json(edge)["previewSize"], "Full Size");
}

TEST(DNGConvertConfigTests, MalformedStoredFormsAreRefused)
{
    const auto valid = nlohmann::json(DNGConvertConfig{});
    struct Row {
        const char* name;
        nlohmann::json json;
    };
    auto missing = valid;
    missing.erase("compatibilityVersion");
    auto lowerCase = valid;
    lowerCase["compression"] = "lossless";
    auto twoSizes = valid;
    twoSizes["lossyImageSize"] = {{"preservePixelCount", nlohmann::json::object()}, {"limitLongEdge", {{"pixels", 1}}}};
    auto noSize = valid;
    noSize["lossyImageSize"] = {{"somethingElse", nlohmann::json::object()}};
    auto fractionalPixels = valid;
    fractionalPixels["lossyImageSize"] = {{"limitLongEdge", {{"pixels", 10.5}}}};
    auto wrongType = valid;
    wrongType["embedOriginalRaw"] = 1;
    const Row rows[] = {
        {"missing key", missing}, {"raw value in another case", lowerCase}, {"two size cases", twoSizes},
        {"no size case", noSize}, {"fractional pixels", fractionalPixels},  {"number for a flag", wrongType}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW((void)decodeJson<DNGConvertConfig>(QByteArray::fromStdString(row.json.dump())), DecodingError);
    }
    try {
        (void)decodeJson<DNGConvertConfig>(QByteArray::fromStdString(twoSizes.dump()));
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind, DecodingError::Kind::typeMismatch);
        EXPECT_EQ(error.detail, QStringLiteral("Invalid number of keys found, expected one."));
    }

    // An unknown extra key beside the case is ignored.
    auto extra = valid;
    extra["lossyImageSize"] = {{"limitPixelCount", {{"megapixels", 20}}}, {"note", 1}};
    EXPECT_EQ(decodeJson<DNGConvertConfig>(QByteArray::fromStdString(extra.dump())).lossyImageSize,
              DNGLossyImageSize::limitPixelCount(20));
}

TEST(DNGConvertConfigTests, StripOptionsReadMissingFlagsAsFalse)
{
    EXPECT_EQ(decodeJson<StripMetadataOptions>("{}"), StripMetadataOptions{});
    EXPECT_EQ(decodeJson<StripMetadataOptions>(R"({"stripGPS": true, "stripIPTCAndXMP": null})"),
              (StripMetadataOptions{true, false, false}));
    EXPECT_EQ(nlohmann::json(StripMetadataOptions{}),
              nlohmann::json::parse(R"({"stripGPS": false, "stripWorkflowData": false, "stripIPTCAndXMP": false})"));
    EXPECT_THROW((void)decodeJson<StripMetadataOptions>(R"({"stripGPS": "yes"})"), DecodingError);
}

} // namespace
} // namespace kestrum
