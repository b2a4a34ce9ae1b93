#include "Kestrum/activity/MediaActivityAction.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/operations/MediaOperationReportOutcome.h"
#include "Kestrum/operations/MediaOperationResult.h"
#include "tests/Kestrum/operations/OperationTestSupport.h"
#include "tests/Kestrum/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using Status = MediaOperationStatus;
using Failure = MediaEndpointOperationFailureReason;
using Warning = MediaEndpointOperationWarningReason;

const CullableRef resultItem{MediaEndpointID{QStringLiteral("src")}, QStringLiteral("file:///a.jpg")};
const CullableRef otherItem{MediaEndpointID{QStringLiteral("src")}, QStringLiteral("file:///b.jpg")};

MediaEndpointOperationOutput updatedOutput(const QString& name)
{
    return {
        MediaEndpointOperationOutput::UpdatedResource{MediaResourceSnapshot{MediaResourceRef{resultItem}, name, {}}}};
}

MediaOperationResult resultWith(Status status, std::vector<MediaEndpointOperationWarning> warnings,
                                std::vector<MediaEndpointOperationResult> endpointResults)
{
    return MediaOperationResult(QUuid::createUuid(), QUuid::createUuid(), resultItem, std::move(status), {},
                                std::move(endpointResults), std::move(warnings), true, std::nullopt, std::nullopt);
}

} // namespace

TEST(MediaOperationStatusTests, EqualityComparesCaseAndTextCanonically)
{
    EXPECT_EQ(Status::skipped("x"), Status::skipped("x"));
    EXPECT_NE(Status::skipped("x"), Status::skipped("y"));
    EXPECT_NE(Status::skipped("x"), Status::failed("x"));
    EXPECT_EQ(Status::success(), Status::success());
    EXPECT_NE(Status::success(), Status::cancelled());
    // "é" precomposed and decomposed are the same text.
    EXPECT_EQ(Status::failed(QString::fromUtf8("caf\xc3\xa9")), Status::failed(QString::fromUtf8("cafe\xcc\x81")));
}

TEST(MediaOperationStatusTests, DescriptionIsTheCaseNameWithQuotedMessage)
{
    EXPECT_EQ(Status::failed("Disk gone").description(), QStringLiteral("failed(\"Disk gone\")"));
    EXPECT_EQ(Status::skipped("No").description(), QStringLiteral("skipped(\"No\")"));
    EXPECT_EQ(Status::success().description(), QStringLiteral("success"));
    EXPECT_EQ(Status::cancelled().description(), QStringLiteral("cancelled"));
}

TEST(MediaOperationOutputTests, ChangeSignalsCompareEndpointThenSignalsInOrder)
{
    const auto a = MediaEndpointChangeSignal::reset();
    const auto b = MediaEndpointChangeSignal::detailsMayHaveChanged();
    const MediaEndpointID other{QStringLiteral("other")};
    EXPECT_EQ(MediaOperationOutput::endpointChangeSignals(destinationID, {a, b}),
              MediaOperationOutput::endpointChangeSignals(destinationID, {a, b}));
    EXPECT_NE(MediaOperationOutput::endpointChangeSignals(destinationID, {a, b}),
              MediaOperationOutput::endpointChangeSignals(other, {a, b}));
    EXPECT_NE(MediaOperationOutput::endpointChangeSignals(destinationID, {a, b}),
              MediaOperationOutput::endpointChangeSignals(destinationID, {b, a}));
    EXPECT_NE(MediaOperationOutput::endpointOutputs({}), MediaOperationOutput::createdCullables({}));
}

TEST(MediaOperationResultTests, ActivityStatusCountsWarningsOfTheResultAndItsEndpointResults)
{
    const MediaEndpointOperationWarning warning(resultItem, Warning::skippedCollision("taken"));
    MediaEndpointOperationResult clean{{resultItem}, {}, {}, {}, {}};
    MediaEndpointOperationResult withFailures{{resultItem}, {{otherItem, Failure::notFound()}}, {}, {}, {}};
    MediaEndpointOperationResult withWarning{{resultItem}, {}, {warning}, {}, {}};

    struct Case {
        const char* name;
        MediaOperationResult result;
        MediaActivityStatus expected;
    };
    const Case cases[] = {
        {"plain success", resultWith(Status::success(), {}, {clean}), MediaActivityStatus::success},
        {"failed items do not count", resultWith(Status::success(), {}, {withFailures}), MediaActivityStatus::success},
        {"own warning", resultWith(Status::success(), {warning}, {}), MediaActivityStatus::partialSuccess},
        {"warning in second endpoint result", resultWith(Status::success(), {}, {clean, withWarning}),
         MediaActivityStatus::partialSuccess},
        {"failed", resultWith(Status::failed("x"), {warning}, {}), MediaActivityStatus::failed},
        {"skipped", resultWith(Status::skipped("x"), {}, {}), MediaActivityStatus::skipped},
        {"cancelled", resultWith(Status::cancelled(), {}, {}), MediaActivityStatus::cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.activityStatus(), c.expected);
    }
}

TEST(MediaOperationReportTextTests, FailureReasonsReadAsTableTexts)
{
    struct Case {
        Failure reason;
        QString expected;
    };
    const Case cases[] = {
        {Failure::unsupportedOperation("Not here"), "Not here"},
        {Failure::conflict("Clash"), "Clash"},
        {Failure::unknown("Odd"), "Odd"},
        {Failure::endpointUnavailable(MediaEndpointDisconnectionReason::rootUnavailable()),
         "The endpoint is unavailable: rootUnavailable"},
        {Failure::endpointUnavailable(MediaEndpointDisconnectionReason::unknown("cable")),
         "The endpoint is unavailable: unknown(\"cable\")"},
        {Failure::wrongEndpoint(), "The item does not belong to the source."},
        {Failure::notFound(), "The source file could not be found."},
        {Failure::permissionDenied(), "Vantrel does not have permission to access the file."},
        {Failure::insufficientStorage(), "The destination does not have enough available storage."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(operationFailureText(c.reason), c.expected);
    }
}

TEST(MediaOperationReportTextTests, WarningsReadAsTableTexts)
{
    EXPECT_EQ(operationWarningText(Warning::skippedCollision("Exists")), QStringLiteral("Exists"));
    EXPECT_EQ(operationWarningText(Warning::adjustedNameForCollision("a.jpg", "a-1.jpg")),
              QStringLiteral("a.jpg was saved as a-1.jpg to avoid replacing an existing file."));
    EXPECT_EQ(operationWarningText(Warning::metadataOverlayPersistenceFailed("db locked")),
              QStringLiteral("The cullable was created, but its metadata overlay could not be saved: db locked"));
    EXPECT_EQ(operationWarningText(Warning::nativeMetadataPersistenceFailed(Failure::notFound())),
              QStringLiteral("The metadata overlay was saved, but native metadata could not be updated: "
                             "The source file could not be found."));
}

TEST(MediaOperationReportOutcomeTests, EndpointReportIsReadForTheSubjectItemOnly)
{
    const MediaEndpointOperationWarning warningAboutItem(resultItem, Warning::skippedCollision("Kept"));
    const MediaEndpointOperationWarning warningAboutOther(otherItem, Warning::skippedCollision("Other"));
    struct Case {
        const char* name;
        MediaEndpointOperationResult report;
        EndpointBackedStep step;
        Status expected;
        size_t warnings;
    };
    const Case cases[] = {
        {"succeeded wins over failed",
         {{resultItem}, {{resultItem, Failure::notFound()}}, {}, {}, {}},
         EndpointBackedStep::updateMetadata,
         Status::success(),
         0},
        {"first failure of the item",
         {{},
          {{otherItem, Failure::notFound()},
           {resultItem, Failure::conflict("C1")},
           {resultItem, Failure::conflict("C2")}},
          {},
          {},
          {}},
         EndpointBackedStep::endpointOperation,
         Status::failed("C1"),
         0},
        {"warning skips",
         {{}, {}, {warningAboutOther, warningAboutItem}, {}, {}},
         EndpointBackedStep::updateEXIF,
         Status::skipped("Kept"),
         1},
        {"only other items: metadata",
         {{otherItem}, {}, {warningAboutOther}, {}, {}},
         EndpointBackedStep::updateMetadata,
         Status::failed("Endpoint did not update metadata"),
         0},
        {"only other items: EXIF",
         {},
         EndpointBackedStep::updateEXIF,
         Status::failed("Endpoint did not update EXIF"),
         0},
        {"only other items: operation",
         {},
         EndpointBackedStep::endpointOperation,
         Status::failed("Endpoint did not perform operation"),
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = readEndpointReport(c.report, resultItem, c.step);
        EXPECT_EQ(outcome.status, c.expected);
        EXPECT_EQ(outcome.warnings.size(), c.warnings);
        EXPECT_TRUE(outcome.allowsAutomaticRetry);
        EXPECT_FALSE(outcome.interruption);
        EXPECT_TRUE(outcome.outputs.empty());
    }
}

TEST(MediaOperationReportOutcomeTests, IngestCreationFailsForStorageWithAnInterruption)
{
    const CreateCullableRequestID request{QStringLiteral("R")};
    CreateCullableResult report;
    report.failed.push_back({request, Failure::insufficientStorage()});
    report.endpointChangeSignals.push_back(MediaEndpointChangeSignal::reset());

    const auto outcome = readCreateReport(report, request, destinationID);
    EXPECT_EQ(outcome.status, Status::failed("The destination does not have enough available storage."));
    EXPECT_FALSE(outcome.allowsAutomaticRetry);
    ASSERT_TRUE(outcome.interruption);
    EXPECT_EQ(outcome.interruption->destinationEndpointID, destinationID);
    // Signals are reported even though nothing was created.
    ASSERT_EQ(outcome.outputs.size(), 1u);
    EXPECT_EQ(outcome.outputs[0].kind(), MediaOperationOutput::Kind::endpointChangeSignals);

    // The same failure in a workflow delivery is an ordinary, retryable failure.
    const auto delivered = readWorkflowCreateReport(report, {request}, destinationID);
    EXPECT_EQ(delivered.status, outcome.status);
    EXPECT_TRUE(delivered.allowsAutomaticRetry);
    EXPECT_FALSE(delivered.interruption);
}

TEST(MediaOperationReportOutcomeTests, CreationOutputsAndStatusFollowTheRequests)
{
    const CreateCullableRequestID first{QStringLiteral("op-0")}, second{QStringLiteral("op-1")};
    const Cullable created{CullableRef{destinationID, QStringLiteral("new")}, QStringLiteral("new"), {}};
    CreateCullableResult report;
    report.created.push_back({first, created});
    report.created.push_back({CreateCullableRequestID{QStringLiteral("elsewhere")}, created});
    report.outputs.push_back(updatedOutput("x"));
    report.endpointChangeSignals.push_back(MediaEndpointChangeSignal::reset());

    const auto ingest = readCreateReport(report, first, destinationID);
    EXPECT_EQ(ingest.status, Status::success());
    ASSERT_EQ(ingest.outputs.size(), 3u);
    EXPECT_EQ(ingest.outputs[0],
              MediaOperationOutput::endpointChangeSignals(destinationID, report.endpointChangeSignals));
    EXPECT_EQ(ingest.outputs[1], MediaOperationOutput::createdCullables({{first, created}}));
    EXPECT_EQ(ingest.outputs[2], MediaOperationOutput::endpointOutputs(report.outputs));

    // One of two outputs made, no failure or warning: failed, yet the item is reported.
    const auto workflow = readWorkflowCreateReport(report, {first, second}, destinationID);
    EXPECT_EQ(workflow.status, Status::failed("Destination did not create every workflow output"));
    EXPECT_EQ(workflow.outputs.size(), 3u);

    // Two items for the first request make up the count, not the missing second.
    auto doubled = report;
    doubled.created.push_back({first, created});
    EXPECT_EQ(readWorkflowCreateReport(doubled, {first, second}, destinationID).status,
              Status::failed("Destination did not create every workflow output"));
    doubled.created.push_back({second, created});
    EXPECT_EQ(readWorkflowCreateReport(doubled, {first, second}, destinationID).status, Status::success());

    report.warnings.emplace_back(second, Warning::skippedCollision("Exists"));
    EXPECT_EQ(readWorkflowCreateReport(report, {first, second}, destinationID).status, Status::skipped("Exists"));

    CreateCullableResult nothing;
    EXPECT_EQ(readCreateReport(nothing, first, destinationID).status,
              Status::failed("Destination did not create item"));
}

TEST(MediaOperationTests, PlainConstructionHasNoGraphStateAndTheSubjectAsOriginal)
{
    const auto source = makeEndpoint("src");
    const auto operation = makeOperation(source, "a");
    EXPECT_FALSE(operation.workflowGraphSourceState());
    EXPECT_EQ(operation.workflowGraphOriginalRef(), operation.subject().cullable().ref);
    EXPECT_NE(makeOperation(source, "a").id(), operation.id());
}

TEST(MediaOperationTests, StepSummaryCountsKindsSortedByName)
{
    const auto source = makeEndpoint("src");
    const auto ref = makeCullable(source, "a").ref;
    const auto container = MediaEndpointContainerRef{source->id(), QStringLiteral("album")};
    struct Case {
        const char* name;
        std::vector<MediaOperationStep> steps;
        QString expected;
    };
    const Case cases[] = {
        {"none", {}, "none"},
        {"workflow",
         {materializeStep(), deliverStep(source, CreateCullableSourceFileOperation::copy), cleanupStep()},
         "createCullable:1,workflowCleanup:1,workflowMaterialize:1"},
        {"two albums",
         {endpointStep(MediaEndpointOperation::addToContainer({ref}, container, MediaAssetSelection::all())),
          endpointStep(MediaEndpointOperation::addToContainer({ref}, container, MediaAssetSelection::all()))},
         "addToContainer:2"},
        {"metadata and create",
         {updateMetadataStep(), ingestStep(source), updateMetadataStep()},
         "createCullable:1,updateMetadata:2"},
        {"deletion spelled right",
         {endpointStep(MediaEndpointOperation::permenentlyDelete({ref}, MediaAssetSelection::all()))},
         "permanentlyDelete:1"},
        {"mixed case names",
         {convertToDNGStep(), extractEmbeddedJPEGStep()},
         "workflowConvertRawToDNG:1,workflowExtractEmbeddedJPEG:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeOperation(source, "a", c.steps).stepSummary(), c.expected);
    }
}

TEST(MediaOperationTests, DefaultActivityActionFollowsTheStepRules)
{
    using A = MediaActivityAction;
    using K = A::Kind;
    const auto source = makeEndpoint("src");
    const auto ref = makeCullable(source, "a").ref;
    const IngestRAWProcessing heif = rawConversionTo(ProcessedImageFormat::heif);
    const IngestRAWProcessing jpeg = rawConversionTo(ProcessedImageFormat::jpeg);
    const IngestRAWProcessing embedded = IngestRAWProcessing::embeddedJPEG();
    struct Case {
        const char* name;
        std::vector<MediaOperationStep> steps;
        A expected;
    };
    const Case cases[] = {
        {"no steps", {}, A::of(K::operation)},
        {"render anywhere",
         {deliverStep(source, CreateCullableSourceFileOperation::move), renderStep()},
         A::of(K::processImage)},
        {"dng",
         {convertToDNGStep(), deliverStep(source, CreateCullableSourceFileOperation::copy)},
         A::of(K::convertRAWToDNG)},
        {"ingest copy", {ingestStep(source)}, A::of(K::copy)},
        {"ingest to HEIF", {ingestStep(source, heif)}, A::of(K::convertRAWToHEIF)},
        {"ingest to JPEG", {ingestStep(source, jpeg)}, A::of(K::convertRAWToJPEG)},
        {"ingest embedded", {ingestStep(source, embedded)}, A::of(K::extractEmbeddedJPEG)},
        {"delivery with trash",
         {deliverStep(source, CreateCullableSourceFileOperation::copy), trashStep(ref)},
         A::of(K::move)},
        {"delivery copy", {deliverStep(source, CreateCullableSourceFileOperation::copy)}, A::of(K::copy)},
        {"finder label",
         {endpointStep(MediaEndpointOperation::setFinderLabel({ref}, FinderLabel::red, MediaAssetSelection::all()))},
         A::finderLabel(FinderLabel::red)},
        {"lock",
         {endpointStep(MediaEndpointOperation::setUserImmutable({ref}, true, MediaAssetSelection::all()))},
         A::userImmutable(true)},
        {"delete",
         {endpointStep(MediaEndpointOperation::permenentlyDelete({ref}, MediaAssetSelection::all()))},
         A::of(K::permanentlyDelete)},
        {"exif first", {updateEXIFStep(), updateMetadataStep()}, A::of(K::updateEXIF)},
        {"endpoint metadata", {endpointStep(MediaEndpointOperation::updateMetadata({}))}, A::of(K::updateXMP)},
        {"cleanup only", {cleanupStep()}, A::of(K::operation)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeOperation(source, "a", c.steps).defaultActivityAction(), c.expected);
    }
}
