#include "Kestrum/model/MediaEndpointDisconnectionReason.h"
#include "Kestrum/operations/MediaOperationRunner.h"
#include "Kestrum/operations/UpdateMetadataStepContext.h"
#include "tests/Kestrum/operations/OperationTestSupport.h"
#include "tests/Kestrum/operations/RunnerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrum::test {
namespace {

namespace Runner = MediaOperationRunner;
using Failure = MediaEndpointOperationFailureReason;
using Warning = MediaEndpointOperationWarningReason;

const MediaEndpointID stepSource{QStringLiteral("src")};
const CullableRef subjectItem{stepSource, QStringLiteral("item")};
const CullableRef bystanderItem{stepSource, QStringLiteral("other")};

TEST(EndpointStepResult, JudgesOnlyTheSubjectsItem)
{
    auto withWarnings = [](std::vector<MediaEndpointOperationWarning> warnings) {
        MediaEndpointOperationResult result;
        result.warnings = std::move(warnings);
        return result;
    };
    MediaEndpointOperationResult succeededAndFailed;
    succeededAndFailed.succeeded = {subjectItem};
    succeededAndFailed.failed = {{subjectItem, Failure::notFound()}};

    const struct Case {
        const char* name;
        MediaEndpointOperationResult result;
        MediaOperationStatus status;
        std::size_t warnings;
    } cases[] = {
        {"listed as done wins over its failure", succeededAndFailed, MediaOperationStatus::success(), 0},
        {"first failure of the item",
         MediaEndpointOperationResult::failingAll(
             {bystanderItem, subjectItem},
             Failure::endpointUnavailable(MediaEndpointDisconnectionReason::rootUnavailable())),
         MediaOperationStatus::failed(QStringLiteral("The endpoint is unavailable: rootUnavailable")), 0},
        {"unknown disconnection is quoted",
         MediaEndpointOperationResult::failingAll(
             {subjectItem},
             Failure::endpointUnavailable(MediaEndpointDisconnectionReason::unknown(QStringLiteral("gone")))),
         MediaOperationStatus::failed(QStringLiteral("The endpoint is unavailable: unknown(\"gone\")")), 0},
        {"two warnings: skipped with the first",
         withWarnings({{bystanderItem, Warning::skippedCollision(QStringLiteral("other's"))},
                       {subjectItem, Warning::skippedCollision(QStringLiteral("first"))},
                       {CreateCullableRequestID{QStringLiteral("r")}, Warning::skippedCollision(QStringLiteral("req"))},
                       {subjectItem, Warning::skippedCollision(QStringLiteral("second"))}}),
         MediaOperationStatus::skipped(QStringLiteral("first")), 2},
        {"nothing about the item", MediaEndpointOperationResult::failingAll({bystanderItem}, Failure::notFound()),
         MediaOperationStatus::failed(QStringLiteral("Fallback")), 0},
        {"empty answer", {}, MediaOperationStatus::failed(QStringLiteral("Fallback")), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto step = Runner::stepResult(c.result, subjectItem, QStringLiteral("Fallback"));
        EXPECT_EQ(step.status, c.status);
        EXPECT_EQ(step.warnings.size(), c.warnings);
        for (const auto& warning : step.warnings)
            EXPECT_EQ(*warning.subject.cullable(), subjectItem);
        EXPECT_EQ(step.endpointResults, std::vector<MediaEndpointOperationResult>{c.result});
        EXPECT_TRUE(step.allowsAutomaticRetry);
        EXPECT_TRUE(step.outputs.empty());
    }
}

TEST(EndpointStepResult, MessagesOfFailuresAndWarnings)
{
    const struct {
        Failure reason;
        const char* text;
    } failures[] = {
        {Failure::unsupportedOperation(QStringLiteral("No way")), "No way"},
        {Failure::conflict(QStringLiteral("Clash")), "Clash"},
        {Failure::unknown(QStringLiteral("Odd")), "Odd"},
        {Failure::wrongEndpoint(), "The item does not belong to the source."},
        {Failure::notFound(), "The source file could not be found."},
        {Failure::permissionDenied(), "Vantrel does not have permission to access the file."},
        {Failure::insufficientStorage(), "The destination does not have enough available storage."},
    };
    for (const auto& f : failures)
        EXPECT_EQ(Runner::failureMessage(f.reason), QString::fromUtf8(f.text));

    const struct {
        Warning reason;
        const char* text;
    } warnings[] = {
        {Warning::skippedCollision(QStringLiteral("Taken")), "Taken"},
        {Warning::adjustedNameForCollision(QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_1-2.jpg")),
         "IMG_1.jpg was saved as IMG_1-2.jpg to avoid replacing an existing file."},
        {Warning::metadataOverlayPersistenceFailed(QStringLiteral("disk")),
         "The cullable was created, but its metadata overlay could not be saved: disk"},
        {Warning::nativeMetadataPersistenceFailed(Failure::permissionDenied()),
         "The metadata overlay was saved, but native metadata could not be updated: Vantrel does not have "
         "permission to access the file."},
    };
    for (const auto& w : warnings)
        EXPECT_EQ(Runner::warningMessage(w.reason), QString::fromUtf8(w.text));
}

TEST(CreateStepResult, TurnsTheDestinationsAnswerForOneRequestIntoAStepResult)
{
    const CreateCullableRequestID request{QStringLiteral("req")};
    const CreateCullableRequestID otherRequest{QStringLiteral("other")};
    const MediaEndpointID destination{QStringLiteral("dest")};
    const CreatedCullable created{request, Cullable{CullableRef{destination, QStringLiteral("new")}, {}, {}}};

    CreateCullableResult createdWithExtras;
    createdWithExtras.created = {CreatedCullable{otherRequest, {}}, created};
    createdWithExtras.outputs = {MediaEndpointOperationOutput{MediaEndpointOperationOutput::UpdatedResource{}},
                                 MediaEndpointOperationOutput{MediaEndpointOperationOutput::UpdatedResource{}}};
    createdWithExtras.endpointChangeSignals = {MediaEndpointChangeSignal::reset()};
    const auto step = Runner::createStepResult(createdWithExtras, request, destination);
    EXPECT_EQ(step.status, MediaOperationStatus::success());
    const std::vector<MediaOperationOutput> expectedOutputs{
        MediaOperationOutput::endpointChangeSignals(destination, {MediaEndpointChangeSignal::reset()}),
        MediaOperationOutput::createdCullables({created}),
        MediaOperationOutput::endpointOutputs(createdWithExtras.outputs),
    };
    EXPECT_EQ(step.outputs, expectedOutputs);

    auto failedWith = [&](Failure reason) {
        CreateCullableResult result;
        result.failed = {{otherRequest, Failure::notFound()}, {request, std::move(reason)}};
        return result;
    };
    CreateCullableResult adjusted;
    adjusted.warnings = {
        {otherRequest, Warning::skippedCollision(QStringLiteral("not mine"))},
        {request, Warning::adjustedNameForCollision(QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_1-2.jpg"))}};
    const struct Case {
        const char* name;
        CreateCullableResult result;
        MediaOperationStatus status;
        bool retry;
        bool interrupted;
    } cases[] = {
        {"out of room", failedWith(Failure::insufficientStorage()),
         MediaOperationStatus::failed(QStringLiteral("The destination does not have enough available storage.")), false,
         true},
        {"refused", failedWith(Failure::permissionDenied()),
         MediaOperationStatus::failed(QStringLiteral("Vantrel does not have permission to access the file.")), true,
         false},
        {"only a warning", adjusted,
         MediaOperationStatus::skipped(
             QStringLiteral("IMG_1.jpg was saved as IMG_1-2.jpg to avoid replacing an existing file.")),
         true, false},
        {"no entries",
         {},
         MediaOperationStatus::failed(QStringLiteral("Destination did not create item")),
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = Runner::createStepResult(c.result, request, destination);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.allowsAutomaticRetry, c.retry);
        EXPECT_EQ(result.interruption.has_value(), c.interrupted);
        if (c.interrupted) {
            EXPECT_EQ(result.interruption, MediaOperationInterruption::insufficientStorage(destination));
        }
        EXPECT_TRUE(result.outputs.empty());
        EXPECT_TRUE(result.endpointResults.empty());
        for (const auto& warning : result.warnings)
            EXPECT_EQ(*warning.subject.createRequest(), request);
    }
}

TEST(EndpointMutationSteps, WritesCarryTheOperationAsMutationOnlyWhereTheEndpointCanCarryIt)
{
    auto plain = std::make_shared<ScriptedEndpoint>(stepSource);
    auto attributing = std::make_shared<ScriptedAttributingEndpoint>(stepSource);
    const MediaAsset asset{MediaAssetRef{stepSource, QStringLiteral("a.jpg")}, MediaAssetKind::processed};
    for (auto* script : {&plain->script, &attributing->script})
        script->writeResult.succeeded = {CullableRef{stepSource, QStringLiteral("item:a")}};

    for (const std::shared_ptr<MediaEndpoint>& endpoint :
         std::vector<std::shared_ptr<MediaEndpoint>>{plain, attributing}) {
        const auto operation = makeOperation(endpoint, QStringLiteral("a"), {}, {asset});
        const UpdateMetadataStepContext metadata(XMPPayloadPatch{}, XMPWritePolicy::sidecarOnly);
        const UpdateEXIFStepContext exif(EXIFPatch{}, MediaAssetSelection::all());
        const EndpointOperationStepContext trash(
            MediaEndpointOperation::trash({subjectItem}, MediaAssetSelection::all()));
        const struct {
            const char* name;
            Runner::StepExecutionResult step;
        } steps[] = {
            {"metadata", Runner::executeUpdateMetadata(metadata, operation, {})},
            {"exif", Runner::executeUpdateEXIF(exif, operation, {})},
            {"operation", Runner::executeEndpointOperation(trash, operation, {})},
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(s.name);
            EXPECT_EQ(s.step.status, MediaOperationStatus::success());
        }
        const auto& script = endpoint == plain ? plain->script : attributing->script;
        const std::optional<MediaEndpointMutationID> expected =
            endpoint == plain ? std::nullopt : std::optional(MediaEndpointMutationID{operation.id()});
        EXPECT_EQ(script.mutationIDs, (std::vector<std::optional<MediaEndpointMutationID>>(3, expected)));

        const auto& update = script.performed.at(0);
        ASSERT_EQ(update.kind(), MediaEndpointOperation::Kind::updateMetadata);
        EXPECT_EQ(script.performed.at(1).cullableRefs(), std::vector<CullableRef>{subjectItem});
    }
}

TEST(EndpointMutationSteps, FallbackTextsNameTheStep)
{
    auto endpoint = std::make_shared<ScriptedEndpoint>(stepSource);
    const auto operation = makeOperation(endpoint, QStringLiteral("a"));
    EXPECT_EQ(Runner::executeUpdateMetadata(UpdateMetadataStepContext(XMPPayloadPatch{}, XMPWritePolicy::sidecarOnly),
                                            operation, {})
                  .status,
              MediaOperationStatus::failed(QStringLiteral("Endpoint did not update metadata")));
    EXPECT_EQ(
        Runner::executeUpdateEXIF(UpdateEXIFStepContext(EXIFPatch{}, MediaAssetSelection::all()), operation, {}).status,
        MediaOperationStatus::failed(QStringLiteral("Endpoint did not update EXIF")));
    EXPECT_EQ(Runner::executeEndpointOperation(EndpointOperationStepContext(MediaEndpointOperation::trash(
                                                   {subjectItem}, MediaAssetSelection::all())),
                                               operation, {})
                  .status,
              MediaOperationStatus::failed(QStringLiteral("Endpoint did not perform operation")));
}

TEST(CopyXMPSidecar, CopiesOnlyAnExistingLocalSidecarWhenAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sidecarPath = dir.filePath(QStringLiteral("IMG_0001.xmp"));
    QFile sidecar(sidecarPath);
    ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly));
    sidecar.write("<x:xmpmeta/>");
    sidecar.close();
    const auto xmpAsset = [&](const QString& path) {
        return MediaAsset{MediaAssetRef{stepSource, QUrl::fromLocalFile(path).toString()}, MediaAssetKind::xmp};
    };
    const Cullable withSidecar{subjectItem, {}, {xmpAsset(sidecarPath)}};
    const QUrl target = QUrl::fromLocalFile(dir.filePath(QStringLiteral("IMG_0001-converted")));

    Runner::copyXMPSidecar(withSidecar, target, false);
    Runner::copyXMPSidecar(Cullable{subjectItem, {}, {}}, target, true);
    Runner::copyXMPSidecar(Cullable{subjectItem, {}, {xmpAsset(dir.filePath(QStringLiteral("missing.xmp")))}}, target,
                           true);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("IMG_0001.xmp")});

    Runner::copyXMPSidecar(withSidecar, target, true);
    QFile copy(dir.filePath(QStringLiteral("IMG_0001-converted.xmp")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("<x:xmpmeta/>"));

    // The copy never replaces a file: a second copy reports the clash.
    EXPECT_THROW(Runner::copyXMPSidecar(withSidecar, target, true), std::filesystem::filesystem_error);
}

} // namespace
} // namespace kestrum::test
