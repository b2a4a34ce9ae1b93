#include "OperationsTestSupport.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/WorkflowApplyEXIFStepContext.h"
#include "Kestrum/operations/WorkflowApplyIPTCStepContext.h"
#include "Kestrum/operations/WorkflowConvertRawToDNGStepContext.h"
#include "Kestrum/operations/WorkflowFileSteps.h"
#include "Kestrum/operations/WorkflowMaterializeStepContext.h"
#include "Kestrum/operations/WorkflowRenderProcessedImageStepContext.h"
#include "Kestrum/operations/WorkflowStripMetadataStepContext.h"
#include "Kestrum/workflow/DNGConvertConfig.h"
#include "Kestrum/workflow/ProcessedImageRenderPlan.h"
#include "Kestrum/workflow/WorkflowOperationState.h"
#include "Kestrum/workflow/WorkflowProcessingError.h"
#include "Kestrum/workflow/WorkflowProcessingServices.h"
#include "Kestrum/workflow/WorkflowSourceMaterializer.h"
#include "tests/Kestrum/workflow/FailureText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kestrum;
using kestrum::test::failureText;
using kestrum::test::headline;
using Kind = MediaOperationStatus::Kind;
using Outputs = WorkflowProcessingServices::Outputs;

namespace {

QDateTime newYearNoonUTC(int year)
{
    return QDateTime(QDate(year, 1, 1), QTime(12, 0), QTimeZone::utc());
}

MaterializedWorkflowOutput workOutput(const QString& name, WorkflowOutputRole role = WorkflowOutputRole::standard)
{
    MaterializedWorkflowOutput out;
    out.localBaseURL = QUrl::fromLocalFile("/work/" + name);
    out.role = role;
    return out;
}

std::vector<QString> names(const Outputs& outputs)
{
    std::vector<QString> result;
    for (const auto& out : outputs)
        result.push_back(out.localBaseURL.fileName());
    return result;
}

// Records every call; throws what it is told to.
struct FakeServices {
    std::vector<std::vector<QString>> calls;
    std::optional<std::optional<CaptureTimestamp>> timestamp;
    std::vector<XMPPayload> writtenPayloads;
    std::function<void()> fail;
    bool strips = true;

    WorkflowProcessingServices make()
    {
        auto record = [this](const Outputs& outputs) {
            calls.push_back(names(outputs));
            if (fail)
                fail();
        };
        WorkflowProcessingServices services;
        services.extractEmbeddedJPEGs = [=, this](const Outputs& o, const std::optional<CaptureTimestamp>& t,
                                                  std::stop_token) {
            timestamp = t;
            record(o);
        };
        services.convertRawAssetsToDNG = [=](const DNGConvertConfig&, const Outputs& o, WorkflowExtensionCaseOption,
                                             std::stop_token) { record(o); };
        services.renderProcessedImages = [=](const ProcessedImageRenderPlan&, const Outputs& o,
                                             const std::optional<CullableDetails>&, std::stop_token) { record(o); };
        services.applyEXIFPatchToOutputs = [=](const EXIFPatch&, const Outputs& o) { record(o); };
        services.writeMetadataPayloadToOutputs = [=, this](const XMPPayload& p, const XMPWritePolicy&,
                                                           const Outputs& o) {
            writtenPayloads.push_back(p);
            record(o);
        };
        services.stripMetadataFromOutputs = [=, this](const StripMetadataOptions&, const Outputs& o) {
            record(o);
            return strips;
        };
        return services;
    }
};

MediaOperation operationWith(std::optional<CullableDetails> details)
{
    const Cullable cullable{test::itemRef("file:///card/IMG_1.CR3"), QStringLiteral("IMG_1"), {}};
    return MediaOperation(QUuid::createUuid(),
                          MediaOperationSubject(test::makeEndpoint("source"), cullable, std::move(details)), {});
}

CullableDetails detailsWith(const std::optional<XMPPayload>& payload, std::optional<EXIFData> exif = std::nullopt)
{
    CullableDetails details;
    details.ref = test::itemRef("file:///card/IMG_1.CR3");
    if (payload)
        details.metadata = CullableMetadata{details.ref, *payload, {}};
    if (exif)
        details.exif = MediaAssetEXIFData{MediaAssetRef{details.ref.endpointID, details.ref.rawValue}, *exif};
    return details;
}

// A state with a standard, a processed-image and an original-files output.
WorkflowOperationState materializedState()
{
    WorkflowOperationState state;
    state.materialized = MaterializedWorkflowItem{{workOutput("a"), workOutput("b", WorkflowOutputRole::processedImage),
                                                   workOutput("c", WorkflowOutputRole::originalFiles)},
                                                  false,
                                                  {}};
    return state;
}

class ScriptedMaterializer : public WorkflowSourceMaterializer {
public:
    MaterializedWorkflowItem materialize(const Cullable&, const std::shared_ptr<MediaEndpoint>&, WorkflowFileTypeFilter,
                                         const std::optional<WorkflowMediaAssetSelection>&, WorkflowPhotoVersionFilter,
                                         bool, WorkflowExtensionCaseOption, std::stop_token) override
    {
        ++calls;
        if (calls == failingCall)
            throw WorkflowProcessingError::failed(QStringLiteral("card removed"));
        MaterializedWorkflowItem item;
        item.outputs = {workOutput(QString::number(calls))};
        item.cleanup = [this] { ++cleanups; };
        return item;
    }
    int calls = 0;
    int cleanups = 0;
    int failingCall = -1;
};

WorkflowMaterializeStepContext materializeContext(std::shared_ptr<ScriptedMaterializer> materializer, bool additional)
{
    std::optional<WorkflowAdditionalMaterialization> extra;
    if (additional)
        extra = WorkflowAdditionalMaterialization(WorkflowFileTypeFilter::all, std::nullopt,
                                                  WorkflowPhotoVersionFilter::original, false,
                                                  WorkflowOutputRole::originalFiles);
    return WorkflowMaterializeStepContext(
        std::move(materializer), WorkflowFileTypeFilter::all, std::nullopt, WorkflowPhotoVersionFilter::original, false,
        WorkflowExtensionCaseOption::preserve, WorkflowOutputRole::processedImage, extra);
}

} // namespace

TEST(WorkflowFileSteps, MaterializeChecksCancellationFirstAndReportsFailures)
{
    const MediaOperation operation = operationWith(std::nullopt);
    struct Case {
        const char* name;
        bool taskCancelled;
        bool runCancelled;
        int failingCall;
        bool additional;
        Kind expected;
        const char* message;
        int calls;
        int cleanups; // run by the step itself
    };
    const Case cases[] = {
        {"task cancelled", true, false, -1, false, Kind::cancelled, "", 0, 0},
        {"run cancelled", false, true, -1, false, Kind::cancelled, "", 0, 0},
        {"first fails", false, false, 1, true, Kind::skipped,
         "Failed to materialize source: Image processing failed: card removed", 1, 0},
        {"second fails", false, false, 2, true, Kind::skipped,
         "Failed to materialize source: Image processing failed: card removed", 2, 1},
        {"both succeed", false, false, -1, true, Kind::success, "", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto materializer = std::make_shared<ScriptedMaterializer>();
        materializer->failingCall = c.failingCall;
        std::stop_source stop;
        if (c.taskCancelled)
            stop.request_stop();
        WorkflowOperationState state;
        const auto result = WorkflowFileSteps::materialize(
            materializeContext(materializer, c.additional), operation, state, [&] { return c.runCancelled; },
            stop.get_token());
        EXPECT_EQ(result.status.kind(), c.expected);
        EXPECT_EQ(result.status.message(), c.message);
        EXPECT_TRUE(result.allowsAutomaticRetry);
        EXPECT_EQ(materializer->calls, c.calls);
        EXPECT_EQ(materializer->cleanups, c.cleanups);
        EXPECT_EQ(state.materialized.has_value(), c.expected == Kind::success);
        if (state.materialized) {
            ASSERT_EQ(state.materialized->outputs.size(), 2u);
            EXPECT_EQ(state.materialized->outputs[0].role, WorkflowOutputRole::processedImage);
            EXPECT_EQ(state.materialized->outputs[1].role, WorkflowOutputRole::originalFiles);
            state.materialized->cleanup();
            EXPECT_EQ(materializer->cleanups, 2);
        }
    }
}

TEST(WorkflowFileSteps, StepsWithoutMaterializedFilesFail)
{
    FakeServices fake;
    const auto services = fake.make();
    const MediaOperation operation = operationWith(std::nullopt);
    WorkflowOperationState state;
    const std::vector<WorkflowFileSteps::StepExecutionResult> results{
        WorkflowFileSteps::extractEmbeddedJPEG(operation, state, {}, services),
        WorkflowFileSteps::convertRawToDNG(
            WorkflowConvertRawToDNGStepContext({}, WorkflowExtensionCaseOption::preserve), state, {}, services),
        WorkflowFileSteps::renderProcessedImage(WorkflowRenderProcessedImageStepContext({}), operation, state, {},
                                                services),
        WorkflowFileSteps::applyEXIF(WorkflowApplyEXIFStepContext({}, true), state, {}, services),
        WorkflowFileSteps::applyIPTC(WorkflowApplyIPTCStepContext({}, XMPWritePolicy::sidecarOnly, true, true),
                                     operation, state, {}, services),
        WorkflowFileSteps::stripMetadata(WorkflowStripMetadataStepContext({true, true, true}, true), operation, state,
                                         {}, services),
    };
    for (const auto& result : results) {
        EXPECT_EQ(result.status, MediaOperationStatus::failed("Workflow source was not materialized"));
        EXPECT_TRUE(result.allowsAutomaticRetry);
    }
    EXPECT_TRUE(fake.calls.empty());
}

TEST(WorkflowFileSteps, EmbeddedJPEGExtraction)
{
    EXIFData exif;
    exif.dateTimeOriginal = newYearNoonUTC(2020);
    exif.offsetTimeOriginal = QStringLiteral("+01:00");
    struct Case {
        const char* name;
        bool readOnly;
        std::optional<CullableDetails> details;
        std::function<void()> fail;
        Kind expected;
        QString message;
        bool serviceCalled;
    };
    const Case cases[] = {
        {"read-only files are left to the destination", true, std::nullopt, {}, Kind::success, {}, false},
        {"without details", false, std::nullopt, {}, Kind::success, {}, true},
        {"with EXIF", false, detailsWith(std::nullopt, exif), {}, Kind::success, {}, true},
        {"service error", false, std::nullopt,
         [] { throw WorkflowProcessingError::failed("Extract Embedded JPEG requires exactly one RAW source"); },
         Kind::skipped, "Image processing failed: Extract Embedded JPEG requires exactly one RAW source", true},
        {"cancelled while extracting", false, std::nullopt, [] { throw CancellationError(); }, Kind::skipped,
         CancellationError().message(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices fake;
        fake.fail = c.fail;
        WorkflowOperationState state = materializedState();
        state.materialized->usesReadOnlySourceFiles = c.readOnly;
        const auto result = WorkflowFileSteps::extractEmbeddedJPEG(operationWith(c.details), state, {}, fake.make());
        EXPECT_EQ(result.status.kind(), c.expected);
        EXPECT_EQ(result.status.message(), c.message);
        EXPECT_EQ(state.defersEmbeddedJPEGExtractionToDestination, c.readOnly);
        ASSERT_EQ(fake.calls.size(), c.serviceCalled ? 1u : 0u);
        if (c.serviceCalled) {
            EXPECT_EQ(fake.calls[0], (std::vector<QString>{"a", "b", "c"})); // every role
            const bool hasEXIF = c.details.has_value();
            EXPECT_EQ(fake.timestamp->has_value(), hasEXIF);
            if (hasEXIF) {
                EXPECT_EQ(**fake.timestamp, (CaptureTimestamp{newYearNoonUTC(2020), QStringLiteral("+01:00")}));
            }
        }
    }
}

TEST(WorkflowFileSteps, DngConversionAndRendering)
{
    const MediaOperation operation = operationWith(std::nullopt);
    struct Case {
        const char* name;
        std::function<void()> fail;
        Kind dng;
        Kind render;
    };
    const Case cases[] = {
        {"success", {}, Kind::success, Kind::success},
        {"cancelled", [] { throw CancellationError(); }, Kind::cancelled, Kind::failed},
        {"failed", [] { throw WorkflowProcessingError::failed("Adobe DNG Converter is not installed"); }, Kind::failed,
         Kind::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices fake;
        fake.fail = c.fail;
        const auto services = fake.make();
        WorkflowOperationState state = materializedState();
        const auto dng = WorkflowFileSteps::convertRawToDNG(
            WorkflowConvertRawToDNGStepContext({}, WorkflowExtensionCaseOption::uppercase), state, {}, services);
        const auto render = WorkflowFileSteps::renderProcessedImage(WorkflowRenderProcessedImageStepContext({}),
                                                                    operation, state, {}, services);
        EXPECT_EQ(dng.status.kind(), c.dng);
        EXPECT_EQ(render.status.kind(), c.render);
        if (c.render == Kind::failed) {
            EXPECT_EQ(render.status.message(), failureText(c.fail));
        }
        // DNG conversion sees every output, rendering all but the original files.
        ASSERT_EQ(fake.calls.size(), 2u);
        EXPECT_EQ(fake.calls[0], (std::vector<QString>{"a", "b", "c"}));
        EXPECT_EQ(fake.calls[1], (std::vector<QString>{"a", "b"}));
    }

    FakeServices fake;
    WorkflowOperationState originalsOnly;
    originalsOnly.materialized =
        MaterializedWorkflowItem{{workOutput("c", WorkflowOutputRole::originalFiles)}, false, {}};
    EXPECT_EQ(WorkflowFileSteps::renderProcessedImage(WorkflowRenderProcessedImageStepContext({}), operation,
                                                      originalsOnly, {}, fake.make())
                  .status.kind(),
              Kind::success);
    EXPECT_EQ(fake.calls, (std::vector<std::vector<QString>>{{}}));
}

TEST(WorkflowFileSteps, RenderMarksACompleteSavedCropAsApplied)
{
    const MediaOperation operation = operationWith(std::nullopt);
    const auto crop = [](std::optional<double> top, std::optional<bool> applied) {
        XMPPayload payload;
        payload.crop.hasCrop = true;
        payload.crop.left = 0.1;
        payload.crop.top = top;
        payload.crop.right = 0.9;
        payload.crop.bottom = 0.8;
        payload.crop.alreadyApplied = applied;
        return payload;
    };
    struct Case {
        const char* name;
        bool appliesSavedCrop;
        XMPPayload payload;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"complete", true, crop(0.2, std::nullopt), true},
        {"top absent", true, crop(std::nullopt, std::nullopt), std::nullopt},
        {"already applied", true, crop(0.2, true), true},
        {"marked not applied", true, crop(0.2, false), true},
        {"crop not applied by the plan", false, crop(0.2, std::nullopt), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices fake;
        WorkflowOperationState state = materializedState();
        state.effectiveMetadataPayload = c.payload;
        state.originalFilesMetadataPayload = c.payload;
        ProcessedImageRenderPlan plan;
        plan.appliesSavedCrop = c.appliesSavedCrop;
        ASSERT_EQ(WorkflowFileSteps::renderProcessedImage(WorkflowRenderProcessedImageStepContext(plan), operation,
                                                          state, {}, fake.make())
                      .status.kind(),
                  Kind::success);
        EXPECT_EQ(state.effectiveMetadataPayload->crop.alreadyApplied, c.expected);
        EXPECT_EQ(state.originalFilesMetadataPayload, c.payload);
    }
}

TEST(WorkflowFileSteps, ApplyEXIFCarriesTheCaptureDate)
{
    struct Case {
        const char* name;
        EXIFPatchValue<QDateTime> date;
        bool originals;
        std::optional<QDateTime> creation;
        std::optional<QDateTime> originalsCreation;
        std::vector<QString> written;
    };
    const Case cases[] = {
        {"delete, not originals",
         EXIFPatchValue<QDateTime>::remove(),
         false,
         std::nullopt,
         newYearNoonUTC(2000),
         {"a", "b"}},
        {"set with originals",
         EXIFPatchValue<QDateTime>::set(newYearNoonUTC(2011)),
         true,
         newYearNoonUTC(2011),
         newYearNoonUTC(2011),
         {"a", "b", "c"}},
        {"unchanged",
         EXIFPatchValue<QDateTime>::unchanged(),
         true,
         newYearNoonUTC(2000),
         newYearNoonUTC(2000),
         {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices fake;
        WorkflowOperationState state = materializedState();
        state.creationDate = newYearNoonUTC(2000);
        state.originalFilesCreationDate = newYearNoonUTC(2000);
        EXIFPatch patch;
        patch.dateTimeOriginal = c.date;
        EXPECT_EQ(WorkflowFileSteps::applyEXIF(WorkflowApplyEXIFStepContext(patch, c.originals), state, {}, fake.make())
                      .status.kind(),
                  Kind::success);
        EXPECT_EQ(state.creationDate, c.creation);
        EXPECT_EQ(state.originalFilesCreationDate, c.originalsCreation);
        EXPECT_EQ(fake.calls, (std::vector<std::vector<QString>>{c.written}));
    }

    FakeServices failing;
    failing.fail = [] { throw std::runtime_error("exiftool crashed"); };
    WorkflowOperationState state = materializedState();
    state.creationDate = newYearNoonUTC(2000);
    EXIFPatch patch;
    patch.dateTimeOriginal = EXIFPatchValue<QDateTime>::remove();
    const auto result =
        WorkflowFileSteps::applyEXIF(WorkflowApplyEXIFStepContext(patch, true), state, {}, failing.make());
    EXPECT_EQ(result.status, MediaOperationStatus::failed("exiftool crashed"));
    EXPECT_EQ(state.creationDate, newYearNoonUTC(2000));
}

// What the step payload does to the carried metadata, field by field,
// against what the item stores at its source.
TEST(WorkflowFileSteps, ApplyIPTCMergesOnlyWhatTheStepChangesAgainstTheSource)
{
    XMPPayload rated = headline("Stored");
    rated.workflow.rating = 4; // set by an earlier step of the operation
    struct Case {
        const char* name;
        std::optional<XMPPayload> stored; // absent: no details
        XMPPayload carried;
        XMPPayload step;
        XMPPayload expected;
    };
    XMPPayload withCity = headline("Stored");
    withCity.iptcCore.city = QStringLiteral("Oslo");
    XMPPayload carriedCity = withCity;
    carriedCity.iptcCore.city = QStringLiteral("Bergen"); // changed by an earlier step
    XMPPayload stepWithoutHeadline;
    stepWithoutHeadline.iptcCore.city = QStringLiteral("Oslo");
    XMPPayload expectedCity;
    expectedCity.iptcCore.city = QStringLiteral("Bergen");
    XMPPayload ratedTrimmed = rated;
    ratedTrimmed.iptcCore.headline = QStringLiteral("Stored");
    const Case cases[] = {
        {"equal to the source keeps earlier changes", headline("Stored"), rated, headline("Stored"), rated},
        {"absent in both keeps the carried value", XMPPayload{}, rated, XMPPayload{}, rated},
        {"removed when the step lacks a stored value", withCity, carriedCity, stepWithoutHeadline, expectedCity},
        {"set when it differs from the source", headline("Stored"), rated, headline("New"),
         [&] {
             XMPPayload p = rated;
             p.iptcCore.headline = QStringLiteral("New");
             return p;
         }()},
        {"normalised step payload differs from an untrimmed source", headline("Stored "), headline("Stored "),
         headline("Stored "), headline("Stored")},
        {"no details: every step value is set", std::nullopt, XMPPayload{}, headline("New"), headline("New")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices fake;
        WorkflowOperationState state = materializedState();
        state.effectiveMetadataPayload = c.carried;
        state.originalFilesMetadataPayload = c.carried;
        const MediaOperation operation = operationWith(c.stored ? std::optional(detailsWith(*c.stored)) : std::nullopt);
        const auto result =
            WorkflowFileSteps::applyIPTC(WorkflowApplyIPTCStepContext(c.step, XMPWritePolicy::sidecarOnly, false, true),
                                         operation, state, {}, fake.make());
        EXPECT_EQ(result.status.kind(), Kind::success);
        EXPECT_EQ(state.effectiveMetadataPayload->iptcCore.headline, c.expected.iptcCore.headline);
        EXPECT_EQ(state.effectiveMetadataPayload->iptcCore.city, c.expected.iptcCore.city);
        EXPECT_EQ(state.effectiveMetadataPayload->workflow.rating, c.expected.workflow.rating);
        EXPECT_EQ(state.originalFilesMetadataPayload, state.effectiveMetadataPayload);
        EXPECT_TRUE(fake.calls.empty()); // nothing written without writesToMaterializedFiles
    }
}

TEST(WorkflowFileSteps, ApplyIPTCWritesEachTrackToItsOutputs)
{
    const MediaOperation operation = operationWith(detailsWith(headline("Stored")));
    for (const bool originals : {false, true}) {
        SCOPED_TRACE(originals ? "with originals" : "without originals");
        FakeServices fake;
        WorkflowOperationState state = materializedState();
        const XMPPayload carriedOriginals = headline("Original track");
        state.originalFilesMetadataPayload = carriedOriginals;
        ASSERT_EQ(WorkflowFileSteps::applyIPTC(
                      WorkflowApplyIPTCStepContext(headline("New"), XMPWritePolicy::sidecarOnly, true, originals),
                      operation, state, {}, fake.make())
                      .status.kind(),
                  Kind::success);
        EXPECT_EQ(state.effectiveMetadataPayload, headline("New"));
        if (originals) {
            EXPECT_EQ(fake.calls, (std::vector<std::vector<QString>>{{"a", "b"}, {"c"}}));
            EXPECT_EQ(state.originalFilesMetadataPayload, headline("New"));
        } else {
            EXPECT_EQ(fake.calls, (std::vector<std::vector<QString>>{{"a", "b"}}));
            EXPECT_EQ(state.originalFilesMetadataPayload, carriedOriginals);
        }
    }

    FakeServices failing;
    failing.fail = [] { throw WorkflowProcessingError::unsupported("No writable XMP target was found"); };
    WorkflowOperationState state = materializedState();
    const auto result = WorkflowFileSteps::applyIPTC(
        WorkflowApplyIPTCStepContext(headline("New"), XMPWritePolicy::sidecarOnly, true, true), operation, state, {},
        failing.make());
    EXPECT_EQ(result.status,
              MediaOperationStatus::failed("Unsupported image processing: No writable XMP target was found"));
    EXPECT_FALSE(state.effectiveMetadataPayload.has_value());
}

TEST(WorkflowFileSteps, StripMetadataChangesTheCarriedPayloadsOnlyWhenFilesWereStripped)
{
    XMPPayload stored = headline("Stored");
    stored.workflow.rating = 3;
    const MediaOperation operation = operationWith(detailsWith(stored));
    struct Case {
        const char* name;
        bool strips;
        StripMetadataOptions options;
        bool originals;
        std::optional<XMPPayload> effective;
        std::optional<XMPPayload> originalsPayload;
    };
    const Case cases[] = {
        {"nothing stripped", false, {}, true, std::nullopt, std::nullopt},
        {"all, effective only", true, {false, false, true}, false, XMPPayload{}, std::nullopt},
        {"workflow data with originals", true, {false, true, false}, true, headline("Stored"), headline("Stored")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices fake;
        fake.strips = c.strips;
        WorkflowOperationState state = materializedState();
        ASSERT_EQ(WorkflowFileSteps::stripMetadata(WorkflowStripMetadataStepContext(c.options, c.originals), operation,
                                                   state, {}, fake.make())
                      .status.kind(),
                  Kind::success);
        EXPECT_EQ(state.effectiveMetadataPayload, c.effective);
        EXPECT_EQ(state.originalFilesMetadataPayload, c.originalsPayload);
        EXPECT_EQ(fake.calls.front().size(), c.originals ? 3u : 2u);
    }
}

// The metadata writes cannot be interrupted: a stop that has arrived before
// one of them ends the step there, with nothing more written and nothing
// recorded in the carried state.
TEST(WorkflowFileSteps, MetadataStepsStopAtTheirNextWriteOnceCancelled)
{
    const MediaOperation operation = operationWith(detailsWith(headline("Stored")));
    using Step = std::function<WorkflowFileSteps::StepExecutionResult(WorkflowOperationState&, std::stop_token,
                                                                      const WorkflowProcessingServices&)>;
    EXIFPatch patch;
    patch.dateTimeOriginal = EXIFPatchValue<QDateTime>::set(newYearNoonUTC(2011));
    const Step applyEXIF = [&](auto& state, auto stop, const auto& services) {
        return WorkflowFileSteps::applyEXIF(WorkflowApplyEXIFStepContext(patch, true), state, stop, services);
    };
    const Step applyIPTC = [&](auto& state, auto stop, const auto& services) {
        return WorkflowFileSteps::applyIPTC(
            WorkflowApplyIPTCStepContext(headline("New"), XMPWritePolicy::sidecarOnly, true, true), operation, state,
            stop, services);
    };
    const Step strip = [&](auto& state, auto stop, const auto& services) {
        return WorkflowFileSteps::stripMetadata(WorkflowStripMetadataStepContext({false, false, true}, true), operation,
                                                state, stop, services);
    };
    struct Case {
        const char* name;
        Step step;
        int stopAfterWrites; // 0: stopped before the step
        std::vector<std::vector<QString>> written;
    };
    const Case cases[] = {
        {"apply EXIF", applyEXIF, 0, {}},
        {"apply IPTC", applyIPTC, 0, {}},
        {"apply IPTC, stopped between its outputs and the originals", applyIPTC, 1, {{"a", "b"}}},
        {"strip metadata", strip, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::stop_source stop;
        FakeServices fake;
        if (c.stopAfterWrites == 0)
            stop.request_stop();
        else
            fake.fail = [&] {
                if (int(fake.calls.size()) == c.stopAfterWrites)
                    stop.request_stop();
            };
        WorkflowOperationState state = materializedState();
        state.creationDate = newYearNoonUTC(2000);
        const auto result = c.step(state, stop.get_token(), fake.make());
        EXPECT_EQ(result.status, MediaOperationStatus::cancelled());
        EXPECT_EQ(fake.calls, c.written);
        EXPECT_EQ(state.creationDate, newYearNoonUTC(2000));
        EXPECT_FALSE(state.effectiveMetadataPayload.has_value());
        EXPECT_FALSE(state.originalFilesMetadataPayload.has_value());
    }
}
