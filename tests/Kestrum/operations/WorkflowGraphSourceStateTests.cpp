#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/operations/EndpointOperationStepContext.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/UpdateEXIFStepContext.h"
#include "Kestrum/operations/UpdateMetadataStepContext.h"
#include "Kestrum/operations/WorkflowGraphSourceState.h"
#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"
#include "tests/Kestrum/operations/OperationTestSupport.h"
#include "tests/Kestrum/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::endpointStep;
using test::headline;

const MediaEndpointID sourceID{QStringLiteral("source")};

MediaAsset photoAsset(const QString& name, MediaAssetKind kind)
{
    return MediaAsset(MediaAssetRef{sourceID, QStringLiteral("file:///photos/") + name}, kind);
}

Cullable photoItem(const QString& base, std::vector<MediaAsset> assets)
{
    return Cullable{CullableRef{sourceID, QStringLiteral("file:///photos/") + base}, base, std::move(assets)};
}

const Cullable original =
    photoItem(QStringLiteral("a"), {photoAsset(QStringLiteral("a.CR3"), MediaAssetKind::raw),
                                    photoAsset(QStringLiteral("a.JPG"), MediaAssetKind::processed)});
const Cullable renamed =
    photoItem(QStringLiteral("b"), {photoAsset(QStringLiteral("b.CR3"), MediaAssetKind::raw),
                                    photoAsset(QStringLiteral("b.JPG"), MediaAssetKind::processed)});

std::shared_ptr<MediaEndpoint> source()
{
    static const auto endpoint = std::make_shared<test::FakeMediaEndpoint>(sourceID, MediaEndpointKind::filesystem);
    return endpoint;
}

// Details with metadata from the JPEG's sidecar and EXIF of both files.
CullableDetails detailsOf(const Cullable& cullable, const QString& title)
{
    CullableDetails details;
    details.ref = cullable.ref;
    details.metadata = CullableMetadata{
        cullable.ref, headline(title), {XMPMetadataLayer{XMPMetadataSource::embedded(cullable.assets[1].ref)}}};
    details.exif = MediaAssetEXIFData{cullable.assets[1].ref, EXIFData{}};
    details.rawEXIF = MediaAssetEXIFData{cullable.assets[0].ref, EXIFData{}};
    return details;
}

MediaOperationSubject subjectOf(const Cullable& cullable, std::optional<CullableDetails> details)
{
    return MediaOperationSubject(source(), cullable, std::move(details));
}

MediaOperationStep renameStep(const CullableRef& ref)
{
    return endpointStep(MediaEndpointOperation::rename(
        {RenameRequest{ref, QStringLiteral("b"), NameCollisionPolicy::skip, WorkflowExtensionCaseOption::preserve}}));
}

MediaOperationStep exifStep(MediaAssetSelection selection)
{
    EXIFPatch patch;
    patch.userComment = EXIFPatchValue<QString>::set(QStringLiteral("fixed"));
    return MediaOperationStep(
        MediaOperationStepContext::updateEXIF(UpdateEXIFStepContext(std::move(patch), std::move(selection))));
}

MediaOperationStep metadataStep(const QString& title)
{
    XMPPayloadPatch patch;
    patch.iptcCore.headline = XMPPatchValue<QString>::set(title);
    return MediaOperationStep(MediaOperationStepContext::updateMetadata(
        UpdateMetadataStepContext(std::move(patch), XMPWritePolicy::sidecarOnly)));
}

// What a source reports after renaming `original` to `renamed`.
MediaEndpointOperationResult renameResult(const CullableRef& changed)
{
    MediaEndpointOperationResult result;
    result.succeeded = {changed};
    result.cullableChanges = {MediaEndpointCullableChange{changed, renamed}};
    for (size_t i = 0; i < original.assets.size(); ++i) {
        result.outputs.push_back(MediaEndpointOperationOutput{MediaEndpointOperationOutput::RenamedAsset{
            MediaResourceSnapshot{MediaResourceRef{original.assets[i].ref}, std::nullopt, std::nullopt},
            MediaResourceSnapshot{MediaResourceRef{renamed.assets[i].ref}, std::nullopt, std::nullopt}}});
    }
    return result;
}

TEST(WorkflowGraphSourceStateTests, SeedingPrefersTheFirstSubjectWithDetails)
{
    const auto first = detailsOf(original, QStringLiteral("first"));
    const auto second = detailsOf(original, QStringLiteral("second"));
    struct Row {
        const char* name;
        std::vector<MediaOperationSubject> subjects;
        std::optional<CullableDetails> expected;
    };
    const Row rows[] = {
        {"later subject brings details", {subjectOf(original, std::nullopt), subjectOf(original, second)}, second},
        {"first with details stays", {subjectOf(original, first), subjectOf(original, second)}, first},
        {"none has details", {subjectOf(original, std::nullopt), subjectOf(original, std::nullopt)}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const WorkflowGraphSourceState state(row.subjects);
        ASSERT_TRUE(state.value(original.ref));
        EXPECT_EQ(state.value(original.ref)->details, row.expected);
    }
}

TEST(WorkflowGraphSourceStateTests, LaterOperationsFollowARenamedItem)
{
    const auto details = detailsOf(original, QStringLiteral("t"));
    auto state = std::make_shared<WorkflowGraphSourceState>(std::vector{subjectOf(original, details)});
    const auto subject = subjectOf(original, details);
    state->recordStepResult(renameStep(original.ref), original.ref, subject, {renameResult(original.ref)});

    const MetadataUpdate update{original.ref, XMPPayloadPatch{}, XMPWritePolicy::sidecarOnly,
                                std::vector{original.assets[0].ref}};
    const MediaOperation later(QUuid::createUuid(), subject,
                               {endpointStep(MediaEndpointOperation::trash({original.ref}, MediaAssetSelection::all())),
                                endpointStep(MediaEndpointOperation::updateMetadata({update})),
                                exifStep(MediaAssetSelection::all())},
                               state, original.ref);
    const auto resolved = later.resolvingWorkflowGraphSource();

    EXPECT_EQ(resolved.id(), later.id());
    EXPECT_EQ(resolved.workflowGraphOriginalRef(), original.ref);
    EXPECT_EQ(resolved.workflowGraphSourceState(), state);
    EXPECT_EQ(resolved.subject().cullable(), renamed);
    ASSERT_TRUE(resolved.subject().details());
    EXPECT_EQ(resolved.subject().details()->ref, renamed.ref);
    EXPECT_EQ(resolved.subject().details()->exif->ref, renamed.assets[1].ref);
    EXPECT_EQ(resolved.subject().details()->rawEXIF->ref, renamed.assets[0].ref);
    EXPECT_EQ(resolved.subject().details()->metadata->layers,
              std::vector{XMPMetadataLayer{XMPMetadataSource::embedded(renamed.assets[1].ref)}});

    ASSERT_EQ(resolved.steps().size(), 3u);
    EXPECT_EQ(resolved.steps()[0].context().as<EndpointOperationStepContext>()->operation(),
              MediaEndpointOperation::trash({renamed.ref}, MediaAssetSelection::all()));
    const MetadataUpdate retargeted{renamed.ref, XMPPayloadPatch{}, XMPWritePolicy::sidecarOnly, std::nullopt};
    EXPECT_EQ(resolved.steps()[1].context().as<EndpointOperationStepContext>()->operation(),
              MediaEndpointOperation::updateMetadata({retargeted}));
    EXPECT_EQ(resolved.steps()[2].context().as<UpdateEXIFStepContext>(),
              later.steps()[2].context().as<UpdateEXIFStepContext>());
}

TEST(WorkflowGraphSourceStateTests, RenameOfAnotherItemLeavesTheValue)
{
    const auto details = detailsOf(original, QStringLiteral("t"));
    WorkflowGraphSourceState state({subjectOf(original, details)});
    const CullableRef otherRef{sourceID, QStringLiteral("file:///photos/z")};
    state.recordStepResult(renameStep(original.ref), original.ref, subjectOf(original, details),
                           {renameResult(otherRef)});
    EXPECT_EQ(state.value(original.ref), (WorkflowGraphSourceState::Value{original, details}));
}

TEST(WorkflowGraphSourceStateTests, ExifStepPatchesTheSlotsOfSelectedFiles)
{
    const auto details = detailsOf(original, QStringLiteral("t"));
    struct Row {
        const char* name;
        MediaAssetSelection selection;
        bool patchesMain;
        bool patchesRAW;
    };
    const Row rows[] = {
        {"RAW only", MediaAssetSelection::kind(MediaAssetKind::raw), false, true},
        {"extension in another case", MediaAssetSelection::fileExtensions({QStringLiteral("jpg")}), true, false},
        {"every file", MediaAssetSelection::all(), true, true},
        {"no file", MediaAssetSelection::kind(MediaAssetKind::video), false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WorkflowGraphSourceState state({subjectOf(original, details)});
        state.recordStepResult(exifStep(row.selection), original.ref, subjectOf(original, details), {});
        const auto recorded = state.value(original.ref)->details;
        EXPECT_EQ(recorded->exif->data.userComment.has_value(), row.patchesMain);
        EXPECT_EQ(recorded->rawEXIF->data.userComment.has_value(), row.patchesRAW);
        EXPECT_EQ(recorded->metadata, details.metadata);
    }
}

TEST(WorkflowGraphSourceStateTests, MetadataStepWithoutDetailsLeavesOnlyMetadata)
{
    WorkflowGraphSourceState state({subjectOf(original, std::nullopt)});
    state.recordStepResult(metadataStep(QStringLiteral("new")), original.ref, subjectOf(original, std::nullopt), {});
    const auto details = state.value(original.ref)->details;
    ASSERT_TRUE(details);
    EXPECT_EQ(details->ref, original.ref);
    ASSERT_TRUE(details->metadata);
    EXPECT_EQ(details->metadata->payload, headline(QStringLiteral("new")));
    EXPECT_TRUE(details->metadata->layers.empty());
    EXPECT_FALSE(details->exif);
}

TEST(WorkflowGraphSourceStateTests, OperationsWithoutARecordedItemRunAsBuilt)
{
    auto state = std::make_shared<WorkflowGraphSourceState>(std::vector<MediaOperationSubject>{});
    const auto subject = subjectOf(original, std::nullopt);
    const MediaOperation operation(QUuid::createUuid(), subject, {renameStep(original.ref)}, state, original.ref);
    const auto resolved = operation.resolvingWorkflowGraphSource();
    EXPECT_EQ(resolved.subject().cullable(), original);
    EXPECT_EQ(resolved.steps()[0].context().as<EndpointOperationStepContext>(),
              operation.steps()[0].context().as<EndpointOperationStepContext>());

    const MediaOperation plain(QUuid::createUuid(), subject, {renameStep(original.ref)});
    EXPECT_EQ(plain.resolvingWorkflowGraphSource().subject().cullable(), original);
}

} // namespace
} // namespace kestrum
