#include "persistence/legacy/LegacyWorkflowMigration.h"
#include "persistence/legacy/LegacyWorkflowStep.h"

#include "Kestrum/core/Json.h"

#include <gtest/gtest.h>

namespace vantrel::persistence {
namespace {

using Issue = WorkflowLegacyMigrationIssue;
using Issues = WorkflowLegacyMigrationIssueSet;
namespace Migration = LegacyWorkflowMigration;

const QUuid templateT = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));
const QUuid templateU = QUuid::fromString(QStringLiteral("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"));

LegacyWorkflowConversionResult convert(const char* steps, const char* filter = "All",
                                       std::optional<QUuid> iptc = std::nullopt)
{
    return Migration::convertSteps(QByteArray(steps), QString::fromUtf8(filter), iptc);
}

const char* const dngConfig = R"({"compression": "Lossless", "previewSize": "Medium", "embedFastLoadData": true,
    "embedOriginalRaw": false, "useLossyCompression": false, "lossyImageSize": {"preservePixelCount": {}},
    "compatibilityVersion": "15.3"})";

TEST(LegacyStepConversion, UndecodableDocumentsGiveMalformedStepsAndNothingElse)
{
    for (const char* steps : {"", "{}", "\"convertToJPEG\"", "[1,", "null"}) {
        SCOPED_TRACE(steps);
        const auto result = convert(steps, "All", templateT);
        EXPECT_EQ(result.issues, Issues{Issue::malformedSteps});
        EXPECT_TRUE(result.couldNotDecodeSteps);
        EXPECT_EQ(result.stepCount, 0);
        EXPECT_FALSE(result.processedImagePlan);
        EXPECT_EQ(result.iptcTemplateID, templateT);
    }
}

TEST(LegacyStepConversion, EmptyArrayConvertsCleanly)
{
    const auto result = convert("[]");
    EXPECT_TRUE(result.issues.empty());
    EXPECT_EQ(result.stepCount, 0);
    EXPECT_FALSE(result.couldNotDecodeSteps);
    EXPECT_FALSE(result.processedImagePlan);
}

TEST(LegacyStepConversion, CropAndResizeWithoutJPEGStepInferTheEncoding)
{
    const auto result =
        convert(R"([{"type": "applyCrop"}, {"type": "resize", "config": {"edge": "Long Edge", "dimension": 2000}}])");
    ASSERT_TRUE(result.processedImagePlan);
    const auto& plan = *result.processedImagePlan;
    EXPECT_TRUE(plan.appliesSavedCrop);
    EXPECT_EQ(plan.resize, (kestrum::ResizeConfig{kestrum::ResizeEdge::longEdge, 2000}));
    EXPECT_EQ(plan.source, kestrum::ProcessedImageSourceSelection::automatic);
    EXPECT_EQ(plan.encoding.quality, 0.9);
    EXPECT_EQ(plan.encoding.colorSpace, kestrum::ColorSpaceOption::sRGB);
    EXPECT_EQ(plan.encoding.format, kestrum::ProcessedImageFormat::jpeg);
    EXPECT_FALSE(plan.frame);
    EXPECT_FALSE(plan.watermark);
    EXPECT_EQ(result.issues, (Issues{Issue::implicitOutputFormat, Issue::sourceSelectionAmbiguous}));
    EXPECT_EQ(result.stepCount, 2);

    const auto reversed =
        convert(R"([{"type": "resize", "config": {"edge": "Long Edge", "dimension": 2000}}, {"type": "applyCrop"}])");
    EXPECT_EQ(reversed.issues,
              (Issues{Issue::implicitOutputFormat, Issue::sourceSelectionAmbiguous, Issue::fixedProcessingOrder}));
}

TEST(LegacyStepConversion, FileTypeFilterChoosesTheSourceWithoutAJPEGStep)
{
    struct Case {
        const char* filter;
        kestrum::ProcessedImageSourceSelection source;
        bool ambiguous;
    };
    const Case cases[] = {
        {"  RAW Only\n", kestrum::ProcessedImageSourceSelection::raw, false},
        {"rawonly", kestrum::ProcessedImageSourceSelection::raw, false},
        {"Processed Only", kestrum::ProcessedImageSourceSelection::processed, false},
        {"Non-RAW Images", kestrum::ProcessedImageSourceSelection::processed, false},
        {"All", kestrum::ProcessedImageSourceSelection::automatic, true},
        {"Image Only", kestrum::ProcessedImageSourceSelection::automatic, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const auto result = convert(R"([{"type": "resize", "config": {"edge": "Width", "dimension": 10}}])", c.filter);
        ASSERT_TRUE(result.processedImagePlan);
        EXPECT_EQ(result.processedImagePlan->source, c.source);
        EXPECT_EQ(result.issues.contains(Issue::sourceSelectionAmbiguous), c.ambiguous);
        EXPECT_TRUE(result.issues.contains(Issue::implicitOutputFormat));
    }
}

TEST(LegacyStepConversion, JPEGStepSetsEncodingSourceAndLongEdgeResize)
{
    struct Case {
        const char* steps;
        double quality;
        kestrum::ColorSpaceOption colorSpace;
        std::optional<kestrum::ResizeConfig> resize;
        Issues issues;
    };
    const Case cases[] = {
        {R"([{"type": "convertToJPEG", "config": {"quality": 0.8, "maxDimension": 1600, "colorSpace": "Display P3"}}])",
         0.8,
         kestrum::ColorSpaceOption::displayP3,
         kestrum::ResizeConfig{kestrum::ResizeEdge::longEdge, 1600},
         {}},
        {R"([{"type": "convertToJPEG", "config": {}}])", 0.9, kestrum::ColorSpaceOption::sRGB, std::nullopt, {}},
        {R"([{"type": "convertToJPEG", "config": {"quality": null, "colorSpace": null}}])",
         0.9,
         kestrum::ColorSpaceOption::sRGB,
         std::nullopt,
         {}},
        {R"([{"type": "convertToJPEG", "config": {"quality": 0.7}}, {"type": "convertToJPEG", "config": {"quality": 0.8}}])",
         0.7,
         kestrum::ColorSpaceOption::sRGB,
         std::nullopt,
         {Issue::multipleJPEGConversions}},
        // An explicit resize wins over the JPEG step's maximum dimension.
        {R"([{"type": "convertToJPEG", "config": {"maxDimension": 1600}}, {"type": "resize", "config": {"edge": "Height", "dimension": 500}}])",
         0.9,
         kestrum::ColorSpaceOption::sRGB,
         kestrum::ResizeConfig{kestrum::ResizeEdge::height, 500},
         {}},
        // A non-positive maximum dimension means no resize.
        {R"([{"type": "convertToJPEG", "config": {"maxDimension": 0}}])",
         0.9,
         kestrum::ColorSpaceOption::sRGB,
         std::nullopt,
         {}},
        {R"([{"type": "convertToJPEG", "config": {"maxDimension": -5}}])",
         0.9,
         kestrum::ColorSpaceOption::sRGB,
         std::nullopt,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const auto result = convert(c.steps);
        ASSERT_TRUE(result.processedImagePlan);
        EXPECT_EQ(result.processedImagePlan->source, kestrum::ProcessedImageSourceSelection::raw);
        EXPECT_EQ(result.processedImagePlan->encoding.quality, c.quality);
        EXPECT_EQ(result.processedImagePlan->encoding.colorSpace, c.colorSpace);
        EXPECT_EQ(result.processedImagePlan->resize, c.resize);
        EXPECT_EQ(result.issues, c.issues);
    }
}

TEST(LegacyStepConversion, TextWatermarkBecomesOneTextLayer)
{
    const auto blank = convert(R"([{"type": "watermark", "config": {"text": "   "}}])");
    EXPECT_FALSE(blank.processedImagePlan);
    EXPECT_TRUE(blank.issues.empty());

    const auto result = convert(R"([{"type": "watermark", "config": {"text": "© Studio"}}])");
    ASSERT_TRUE(result.processedImagePlan);
    ASSERT_TRUE(result.processedImagePlan->watermark);
    const auto& layers = result.processedImagePlan->watermark->layers;
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].kind, kestrum::WatermarkLayerKind::text);
    EXPECT_EQ(layers[0].text, QStringLiteral("© Studio"));
    EXPECT_EQ(layers[0].fontSize, 48);
    EXPECT_EQ(layers[0].fontScale, 0.04);
    EXPECT_EQ(layers[0].position, kestrum::WatermarkPosition::bottomRight);
    EXPECT_EQ(layers[0].opacity, 0.5);
    EXPECT_EQ(layers[0].margin, 0.03);
    EXPECT_FALSE(layers[0].fontName);
    EXPECT_FALSE(layers[0].imageBookmarkData);
    EXPECT_EQ(result.issues, (Issues{Issue::implicitOutputFormat, Issue::sourceSelectionAmbiguous}));

    const auto image = convert(R"([{"type": "watermark", "config": {"imageBookmarkData": "AAEC", "text": "Studio"}}])");
    EXPECT_FALSE(image.processedImagePlan);
    EXPECT_EQ(image.issues, Issues{Issue::imageWatermarkUnavailable});

    // Only the last watermark step counts: a picture there gives no watermark.
    const auto lastIsImage = convert(
        R"([{"type": "watermark", "config": {"text": "Studio"}}, {"type": "watermark", "config": {"imageBookmarkData": "AAEC"}}])");
    ASSERT_TRUE(lastIsImage.processedImagePlan);
    EXPECT_FALSE(lastIsImage.processedImagePlan->watermark);
    EXPECT_TRUE(lastIsImage.issues.contains(Issue::multipleWatermarkSteps));
    EXPECT_TRUE(lastIsImage.issues.contains(Issue::imageWatermarkUnavailable));
}

TEST(LegacyStepConversion, FrameStepKeepsItsSettingsAndPadsAllEdges)
{
    const auto result = convert(
        R"([{"frameImage": {"config": {"padding": 0.1, "aspectRatio": {"custom": {"width": 4, "height": 5}}, "maxLongEdge": 3000}}}])");
    ASSERT_TRUE(result.processedImagePlan);
    ASSERT_TRUE(result.processedImagePlan->frame);
    const auto& frame = *result.processedImagePlan->frame;
    EXPECT_EQ(frame.aspectRatio, kestrum::FrameAspectRatio::custom(4, 5));
    EXPECT_EQ(frame.paddingEdges, kestrum::FramePaddingEdges::all);
    EXPECT_EQ(frame.padding, 0.1);
    EXPECT_EQ(frame.colorHex, QStringLiteral("#FFFFFF"));
    EXPECT_EQ(frame.maxLongEdge, 3000);
}

TEST(LegacyStepConversion, OutputConflictsAndDNG)
{
    const std::string steps =
        std::string(R"([{"type": "extractEmbeddedJPEG"}, {"type": "convertToDNG", "config": )") + dngConfig + "}]";
    const auto result = convert(steps.c_str());
    EXPECT_TRUE(result.extractsEmbeddedJPEG);
    ASSERT_TRUE(result.dngConversion);
    EXPECT_EQ(*result.dngConversion, kestrum::DNGConvertConfig{});
    EXPECT_EQ(result.issues, Issues{Issue::incompatibleImageOutputs});
    EXPECT_FALSE(result.processedImagePlan);

    const auto withCrop = convert(R"([{"type": "extractEmbeddedJPEG"}, {"type": "applyCrop"}])");
    EXPECT_TRUE(withCrop.issues.contains(Issue::incompatibleImageOutputs));
    EXPECT_TRUE(withCrop.processedImagePlan);

    const auto format = convert(R"([{"type": "convertToFormat"}, {"convertToFormat": 1}])");
    EXPECT_EQ(format.issues, Issues{Issue::formatConversionUnavailable});
    EXPECT_FALSE(format.couldNotDecodeSteps);
}

TEST(LegacyStepConversion, StripMetadataStepsAreJoined)
{
    const auto empty = convert(R"([{"type": "stripMetadata", "options": {}}])");
    ASSERT_TRUE(empty.metadataStripping);
    EXPECT_TRUE(empty.metadataStripping->isEmpty());
    EXPECT_TRUE(empty.issues.empty());
    EXPECT_FALSE(empty.processedImagePlan);

    const auto joined = convert(
        R"([{"type": "stripMetadata", "options": {"stripGPS": true}}, {"stripMetadata": {"options": {"stripIPTCAndXMP": true}}}])");
    ASSERT_TRUE(joined.metadataStripping);
    EXPECT_EQ(*joined.metadataStripping, (kestrum::StripMetadataOptions{true, false, true}));
}

TEST(LegacyStepConversion, IPTCTemplates)
{
    const QString t = templateT.toString(QUuid::WithoutBraces);
    const QString u = templateU.toString(QUuid::WithoutBraces);
    const auto same = Migration::convertSteps(
        QStringLiteral(R"([{"type": "applyIPTC", "templateID": "%1"}, {"applyIPTC": {"templateID": "%1"}}])")
            .arg(t)
            .toUtf8(),
        QStringLiteral("All"), templateT);
    EXPECT_TRUE(same.issues.empty());
    EXPECT_EQ(same.iptcTemplateID, templateT);
    EXPECT_EQ(same.stepCount, 2);

    const auto other = Migration::convertSteps(
        QStringLiteral(R"([{"type": "applyIPTC", "config": {"templateID": "%1"}}])").arg(u).toUtf8(),
        QStringLiteral("All"), templateT);
    EXPECT_EQ(other.issues, Issues{Issue::conflictingIPTCTemplates});
    EXPECT_EQ(other.iptcTemplateID, templateU);

    const auto two = Migration::convertSteps(
        QStringLiteral(R"([{"type": "applyIPTC", "templateID": "%1"}, {"type": "applyIPTC", "templateID": "%2"}])")
            .arg(t, u)
            .toUtf8(),
        QStringLiteral("All"), std::nullopt);
    EXPECT_EQ(two.issues, Issues{Issue::conflictingIPTCTemplates});
    EXPECT_EQ(two.iptcTemplateID, templateU);

    // In the case form a templateID that is not a UUID falls back to "config".
    const auto fallback = Migration::convertSteps(
        QStringLiteral(R"([{"applyIPTC": {"templateID": "nope", "config": {"templateID": "%1"}}}])").arg(u).toUtf8(),
        QStringLiteral("All"), std::nullopt);
    EXPECT_TRUE(fallback.issues.empty());
    EXPECT_EQ(fallback.iptcTemplateID, templateU);

    // In the type form it fails the step.
    const auto broken = Migration::convertSteps(
        QStringLiteral(R"([{"type": "applyIPTC", "templateID": "nope", "config": {"templateID": "%1"}}])")
            .arg(u)
            .toUtf8(),
        QStringLiteral("All"), templateT);
    EXPECT_EQ(broken.issues, Issues{Issue::unknownStep});
    EXPECT_EQ(broken.iptcTemplateID, templateT);
}

TEST(LegacyStepConversion, UndecodableStepsAreCountedAndReportedOnce)
{
    struct Case {
        const char* steps;
        bool decodes;
    };
    const Case cases[] = {
        {R"([{"type": "sharpen"}])", false},
        // An unknown type never falls back to the case form.
        {R"([{"type": "sharpen", "applyCrop": {}}])", false},
        {R"([{"resize": 5}])", false},
        {R"([{"applyCrop": 5}])", true},
        {R"([{"kind": {"type": "applyCrop"}}])", true},
        {R"([{"kind": {"applyCrop": {}}}])", true},
        {R"([{"kind": {"type": "sharpen"}, "type": "applyCrop"}])", false},
        {R"([{"type": 3, "applyCrop": {}}])", false},
        {R"([{"applyCrop": {}, "type": 3}])", true},
        {R"([{}])", false},
        {R"([[]])", false},
        {R"(["applyCrop"])", false},
        {R"([null])", false},
        {R"([{"type": "resize"}])", false},
        {R"([{"type": "resize", "config": {"edge": "long edge", "dimension": 10}}])", false},
        {R"([{"type": "resize", "config": {"edge": "Long Edge", "dimension": "10"}}])", false},
        {R"([{"type": "convertToJPEG", "config": {"colorSpace": "displayP3"}}])", false},
        {R"([{"type": "convertToDNG", "config": {"compression": "Lossless"}}])", false},
        {R"([{"type": "frameImage", "config": {"aspectRatio": {"square": {}, "original": {}}}}])", false},
        {R"([{"type": "frameImage", "config": {"aspectRatio": null}}])", true},
        {R"([{"frameImage": {"config": {"padding": 0.1}}}])", true},
        {R"([{"type": "stripMetadata", "options": {"stripGPS": 1}}])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const auto result = convert(c.steps);
        EXPECT_EQ(result.stepCount, 1);
        EXPECT_EQ(result.couldNotDecodeSteps, !c.decodes);
        EXPECT_EQ(result.issues.contains(Issue::unknownStep), !c.decodes);
    }

    const auto several = convert(R"([{"type": "x"}, 7, {"type": "applyCrop"}])");
    EXPECT_EQ(several.stepCount, 3);
    EXPECT_TRUE(several.couldNotDecodeSteps);
    EXPECT_TRUE(several.issues.contains(Issue::unknownStep));
    EXPECT_TRUE(several.processedImagePlan);
}

TEST(LegacyStepReading, CaseFormTakesTheFirstKeyInDocumentOrder)
{
    const auto step = LegacyWorkflowStep::decode(
        kestrum::OrderedJson::parse(R"({"applyCrop": {}, "resize": {"config": {"edge": "Width", "dimension": 1}}})"));
    EXPECT_TRUE(std::holds_alternative<LegacyWorkflowStepKinds::ApplyCrop>(step.kind));

    const auto resize = LegacyWorkflowStep::decode(
        kestrum::OrderedJson::parse(R"({"resize": {"config": {"edge": "Width", "dimension": 1}}, "applyCrop": {}})"));
    EXPECT_EQ(resize.kind, LegacyWorkflowStepKind(LegacyWorkflowStepKinds::Resize{{kestrum::ResizeEdge::width, 1}}));

    try {
        LegacyWorkflowStep::decode(kestrum::OrderedJson::parse(R"({"watermark": []})"));
        FAIL() << "a case-form payload that is not an object must fail";
    } catch (const LegacyWorkflowStepDecodingError& error) {
        EXPECT_EQ(error.kind, LegacyWorkflowStepDecodingError::Kind::missingConfiguration);
    }
}

} // namespace
} // namespace vantrel::persistence
