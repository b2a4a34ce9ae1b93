// The conversion of a legacy steps array into the current processing
// settings.
#include "persistence/legacy/LegacyWorkflowMigration.h"
#include "persistence/legacy/LegacyWorkflowStep.h"

#include "Kestrum/core/Json.h"

#include <algorithm>
#include <set>

namespace vantrel::persistence::LegacyWorkflowMigration {
namespace {

using Issue = WorkflowLegacyMigrationIssue;
namespace StepKinds = LegacyWorkflowStepKinds;

// The rank of a step in the fixed processing order, or -1 for the kinds that
// take no part in it.
int processingRank(const LegacyWorkflowStepKind& kind)
{
    if (std::holds_alternative<StepKinds::ApplyCrop>(kind))
        return 0;
    if (std::holds_alternative<StepKinds::Resize>(kind))
        return 1;
    if (std::holds_alternative<StepKinds::Frame>(kind))
        return 2;
    if (std::holds_alternative<StepKinds::Watermark>(kind))
        return 3;
    return -1;
}

kestrum::ProcessedImageSourceSelection sourceForFilter(const QString& fileTypeFilter, bool& ambiguous)
{
    const QString filter = fileTypeFilter.trimmed().toLower();
    ambiguous = false;
    if (filter == QLatin1String("raw only") || filter == QLatin1String("rawonly"))
        return kestrum::ProcessedImageSourceSelection::raw;
    if (filter == QLatin1String("processed only") || filter == QLatin1String("processedonly") ||
        filter == QLatin1String("non-raw images"))
        return kestrum::ProcessedImageSourceSelection::processed;
    ambiguous = true;
    return kestrum::ProcessedImageSourceSelection::automatic;
}

} // namespace

LegacyWorkflowConversionResult convertSteps(const QByteArray& stepsData, const QString& fileTypeFilter,
                                            const std::optional<QUuid>& iptcTemplateID)
{
    LegacyWorkflowConversionResult result;
    result.iptcTemplateID = iptcTemplateID;

    const auto document = kestrum::OrderedJson::parse(stepsData.constBegin(), stepsData.constEnd(), nullptr, false);
    if (document.is_discarded() || !document.is_array()) {
        result.issues.insert(Issue::malformedSteps);
        result.couldNotDecodeSteps = true;
        return result;
    }
    result.stepCount = int(document.size());

    std::vector<LegacyWorkflowStepKind> kinds;
    for (const auto& element : document) {
        try {
            if (!element.is_object() && !element.is_array())
                throw LegacyWorkflowStepDecodingError(LegacyWorkflowStepDecodingError::Kind::unknown);
            kinds.push_back(LegacyWorkflowStep::decode(element).kind);
        } catch (const std::exception&) {
            result.issues.insert(Issue::unknownStep);
        }
    }
    if (int(kinds.size()) != result.stepCount)
        result.couldNotDecodeSteps = true;

    std::vector<LegacyJPEGConversionConfig> jpegs;
    std::vector<kestrum::ResizeConfig> resizes;
    int crops = 0;
    std::vector<LegacyFrameConfig> frames;
    std::vector<LegacyWatermarkConfig> watermarks;
    std::vector<QUuid> templates;
    std::vector<kestrum::StripMetadataOptions> strips;
    std::vector<kestrum::DNGConvertConfig> dngs;
    for (const auto& kind : kinds) {
        if (const auto* jpeg = std::get_if<StepKinds::ConvertToJPEG>(&kind))
            jpegs.push_back(jpeg->config);
        else if (const auto* resize = std::get_if<StepKinds::Resize>(&kind))
            resizes.push_back(resize->config);
        else if (std::holds_alternative<StepKinds::ApplyCrop>(kind))
            ++crops;
        else if (const auto* frame = std::get_if<StepKinds::Frame>(&kind))
            frames.push_back(frame->config);
        else if (const auto* watermark = std::get_if<StepKinds::Watermark>(&kind))
            watermarks.push_back(watermark->config);
        else if (const auto* iptc = std::get_if<StepKinds::ApplyIPTC>(&kind))
            templates.push_back(iptc->templateID);
        else if (const auto* strip = std::get_if<StepKinds::StripMetadata>(&kind))
            strips.push_back(strip->options);
        else if (const auto* dng = std::get_if<StepKinds::ConvertToDNG>(&kind))
            dngs.push_back(dng->config);
    }

    if (!dngs.empty())
        result.dngConversion = dngs.back();
    if (!strips.empty()) {
        kestrum::StripMetadataOptions joined;
        for (const auto& options : strips) {
            joined.stripGPS = joined.stripGPS || options.stripGPS;
            joined.stripWorkflowData = joined.stripWorkflowData || options.stripWorkflowData;
            joined.stripIPTCAndXMP = joined.stripIPTCAndXMP || options.stripIPTCAndXMP;
        }
        result.metadataStripping = joined;
    }

    if (jpegs.size() > 1)
        result.issues.insert(Issue::multipleJPEGConversions);
    if (resizes.size() > 1)
        result.issues.insert(Issue::multipleResizeSteps);
    if (crops > 1)
        result.issues.insert(Issue::multipleCropSteps);
    if (frames.size() > 1)
        result.issues.insert(Issue::multipleFrameSteps);
    if (watermarks.size() > 1)
        result.issues.insert(Issue::multipleWatermarkSteps);
    if (dngs.size() > 1)
        result.issues.insert(Issue::multipleDNGConversions);

    for (const auto& kind : kinds) {
        if (const auto* watermark = std::get_if<StepKinds::Watermark>(&kind)) {
            if (watermark->config.imageBookmarkData)
                result.issues.insert(Issue::imageWatermarkUnavailable);
        } else if (std::holds_alternative<StepKinds::ConvertToFormat>(kind)) {
            result.issues.insert(Issue::formatConversionUnavailable);
        } else if (std::holds_alternative<StepKinds::ExtractEmbeddedJPEG>(kind)) {
            result.extractsEmbeddedJPEG = true;
        }
    }

    const std::set<QUuid> distinctTemplates(templates.begin(), templates.end());
    if (distinctTemplates.size() > 1)
        result.issues.insert(Issue::conflictingIPTCTemplates);
    else if (iptcTemplateID &&
             std::any_of(templates.begin(), templates.end(), [&](const QUuid& id) { return id != *iptcTemplateID; }))
        result.issues.insert(Issue::conflictingIPTCTemplates);
    if (!templates.empty())
        result.iptcTemplateID = templates.back();

    int previousRank = -1;
    for (const auto& kind : kinds) {
        const int rank = processingRank(kind);
        if (rank < 0)
            continue;
        if (rank < previousRank)
            result.issues.insert(Issue::fixedProcessingOrder);
        previousRank = rank;
    }

    const bool usableTextWatermark = std::any_of(watermarks.begin(), watermarks.end(), [](const auto& config) {
        return !config.imageBookmarkData && config.text && !config.text->trimmed().isEmpty();
    });
    const bool needsProcessedImage =
        !jpegs.empty() || !resizes.empty() || crops > 0 || !frames.empty() || usableTextWatermark;

    if (needsProcessedImage && result.extractsEmbeddedJPEG)
        result.issues.insert(Issue::incompatibleImageOutputs);
    if (result.dngConversion && (needsProcessedImage || result.extractsEmbeddedJPEG))
        result.issues.insert(Issue::incompatibleImageOutputs);
    if (!needsProcessedImage)
        return result;

    kestrum::ProcessedImageRenderPlan plan;
    std::optional<std::int64_t> maxDimension;
    if (!jpegs.empty()) {
        plan.encoding.quality = jpegs.front().quality;
        plan.encoding.colorSpace = jpegs.front().colorSpace;
        maxDimension = jpegs.front().maxDimension;
        plan.source = kestrum::ProcessedImageSourceSelection::raw;
    } else {
        result.issues.insert(Issue::implicitOutputFormat);
        plan.encoding.quality = 0.9;
        plan.encoding.colorSpace = kestrum::ColorSpaceOption::sRGB;
        bool ambiguous = false;
        plan.source = sourceForFilter(fileTypeFilter, ambiguous);
        if (ambiguous)
            result.issues.insert(Issue::sourceSelectionAmbiguous);
    }
    plan.encoding.format = kestrum::ProcessedImageFormat::jpeg;

    if (!resizes.empty())
        plan.resize = resizes.back();
    else if (maxDimension && *maxDimension > 0)
        plan.resize = kestrum::ResizeConfig{kestrum::ResizeEdge::longEdge, *maxDimension};

    if (!frames.empty()) {
        const auto& frame = frames.back();
        plan.frame = kestrum::FrameConfig{frame.aspectRatio, kestrum::FramePaddingEdges::all, frame.padding,
                                          frame.colorHex, frame.maxLongEdge};
    }
    if (!watermarks.empty())
        plan.watermark = watermarks.back().migratedWatermark();

    plan.appliesSavedCrop = crops > 0;
    plan.autoEnhance.reset();
    plan.metadataPolicy = kestrum::ProcessedImageMetadataPolicy::preserve;
    result.processedImagePlan = std::move(plan);
    return result;
}

} // namespace vantrel::persistence::LegacyWorkflowMigration
