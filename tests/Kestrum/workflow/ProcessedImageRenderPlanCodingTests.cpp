#include "Kestrum/core/Json.h"
#include "Kestrum/workflow/ProcessedImageRenderPlan.h"
#include "Kestrum/workflow/WorkflowItemSource.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(ProcessedImageRenderPlanCoding, FullPlanRoundTripsAndOptionalsAreLeftOut)
{
    ProcessedImageRenderPlan plan;
    EXPECT_EQ(encodeJson(plan),
              QByteArray(R"({"appliesSavedCrop":false,"encoding":{"colorSpace":"sRGB","format":"jpeg","quality":0.9},)"
                         R"("metadataPolicy":"preserve","source":"automatic"})"));
    EXPECT_EQ(decodeJson<ProcessedImageRenderPlan>(encodeJson(plan)), plan);

    plan.source = ProcessedImageSourceSelection::raw;
    plan.encoding.colorSpace = ColorSpaceOption::displayP3;
    plan.autoEnhance = AutoEnhanceConfig{0.3};
    plan.resize = ResizeConfig{ResizeEdge::shortEdge, 1080};
    plan.frame = FrameConfig{FrameAspectRatio::custom(4, 5), FramePaddingEdges::leftAndRight, 0.1,
                             QStringLiteral("#000000"), 2048};
    plan.watermark =
        WatermarkConfig::fromLegacySettings(QByteArray("bm"), std::nullopt, QStringLiteral("Studio"), std::nullopt,
                                            QStringLiteral("#FF0000"), 60, WatermarkPosition::topLeft, 0.8, 0.05);
    ASSERT_EQ(plan.watermark->layers.size(), 2u);
    EXPECT_EQ(plan.watermark->layers[0].kind, WatermarkLayerKind::image);
    EXPECT_EQ(plan.watermark->layers[1].fontScale, 0.05);
    const auto decoded = decodeJson<ProcessedImageRenderPlan>(encodeJson(plan));
    EXPECT_EQ(decoded, plan);

    const Json json = plan;
    EXPECT_EQ(json["frame"]["aspectRatio"], Json::parse(R"({"custom":{"height":5,"width":4}})"));
    EXPECT_EQ(json["frame"]["paddingEdges"], "Left & Right Only");
    EXPECT_EQ(json["resize"], Json::parse(R"({"dimension":1080,"edge":"Short Edge"})"));
    EXPECT_EQ(json["watermark"]["layers"][1]["position"], "Top Left");
}

TEST(ProcessedImageRenderPlanCoding, ReadingFailures)
{
    const char* const failing[] = {
        R"({"source":"automatic","encoding":{"format":"jpeg","quality":1,"colorSpace":"sRGB"},"appliesSavedCrop":false})",
        R"({"source":"automatic","encoding":{"format":"JPEG","quality":1,"colorSpace":"sRGB"},"appliesSavedCrop":false,"metadataPolicy":"preserve"})",
        R"({"source":"automatic","encoding":{"format":"jpeg","quality":1,"colorSpace":"sRGB"},"appliesSavedCrop":false,"metadataPolicy":"preserve","frame":{"aspectRatio":{},"paddingEdges":"All Edges","padding":0,"colorHex":"#FFFFFF"}})",
        R"({"source":"automatic","encoding":{"format":"jpeg","quality":1,"colorSpace":"sRGB"},"appliesSavedCrop":false,"metadataPolicy":"preserve","watermark":{"layers":null}})",
    };
    for (const char* text : failing) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<ProcessedImageRenderPlan>(QByteArray(text)), DecodingError);
    }
    const auto flat = decodeJson<WatermarkConfig>(QByteArray(R"({"text":"Hi"})"));
    ASSERT_EQ(flat.layers.size(), 1u);
    EXPECT_EQ(flat.layers[0].fontScale, 0.04);
    const auto layer = decodeJson<WatermarkLayer>(QByteArray(R"({"kind":"text","fontSize":60})"));
    EXPECT_EQ(layer.fontScale, 0.05);
    EXPECT_EQ(decodeJson<FrameAspectRatio>(QByteArray(R"({"square":{},"other":1})")),
              FrameAspectRatio::fixed(FrameAspectRatio::Kind::square));
}

TEST(WorkflowItemSourceCoding, TypesAndPresetIdentifier)
{
    const QUuid preset = QUuid::fromString(QStringLiteral("6f1c1d0e-0000-4000-8000-000000000001"));
    EXPECT_EQ(decodeJson<WorkflowItemSource>(QByteArray(R"({"type":"currentSelection"})")),
              WorkflowItemSource::of(WorkflowItemSource::Kind::currentSelection));
    EXPECT_EQ(decodeJson<WorkflowItemSource>(
                  QByteArray(R"({"type":"filterPreset","presetID":"6f1c1d0e-0000-4000-8000-000000000001"})")),
              WorkflowItemSource::filterPreset(preset));
    EXPECT_EQ(encodeJson(WorkflowItemSource::filterPreset(preset)),
              QByteArray(R"({"presetID":"6F1C1D0E-0000-4000-8000-000000000001","type":"filterPreset"})"));
    for (const char* text : {R"({"type":"filterPreset"})", R"({"type":"everything"})", R"({})", R"([])", "x"}) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW(decodeJson<WorkflowItemSource>(QByteArray(text)));
    }
}

} // namespace
} // namespace kestrum
