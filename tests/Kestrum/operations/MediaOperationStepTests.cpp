#include "OperationsTestSupport.h"

#include "Kestrum/operations/EndpointOperationStepContext.h"
#include "Kestrum/operations/MediaOperationStep.h"
#include "Kestrum/operations/UpdateEXIFStepContext.h"
#include "Kestrum/operations/UpdateMetadataStepContext.h"
#include "Kestrum/operations/WorkflowApplyEXIFStepContext.h"
#include "Kestrum/operations/WorkflowApplyIPTCStepContext.h"
#include "Kestrum/operations/WorkflowConvertRawToDNGStepContext.h"
#include "Kestrum/operations/WorkflowMaterializeStepContext.h"
#include "Kestrum/operations/WorkflowRenderProcessedImageStepContext.h"
#include "Kestrum/operations/WorkflowStripMetadataStepContext.h"
#include "tests/Kestrum/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestrum {
namespace {

using test::endpointStep;
using test::step;

using Case = MediaOperationStepContext::Case;
using StepKind = MediaOperationStepKind;

const CullableRef subject = test::itemRef(QStringLiteral("file:///photos/a.cr3"));
const CullableRef other = test::itemRef(QStringLiteral("file:///photos/b.cr3"));
const MediaEndpointContainerRef album{MediaEndpointID{QStringLiteral("source")}, QStringLiteral("album-1")};

MediaOperationStep workflowCreateStep(CreateCullableSourceFileOperation operation)
{
    test::WorkflowCreateFields fields;
    fields.sourceFileOperation = operation;
    return step(MediaOperationStepContext::workflowCreateCullable(fields.make()));
}

MediaOperationStep materializeStep()
{
    return step(MediaOperationStepContext::workflowMaterialize(WorkflowMaterializeStepContext(
        nullptr, WorkflowFileTypeFilter::all, std::nullopt, WorkflowPhotoVersionFilter::original, false,
        WorkflowExtensionCaseOption::preserve, WorkflowOutputRole::standard, std::nullopt)));
}

RenameRequest renameOf(const CullableRef& ref)
{
    return RenameRequest{ref, QStringLiteral("new"), NameCollisionPolicy::skip, WorkflowExtensionCaseOption::preserve};
}

TEST(MediaOperationStepTests, EachContextCaseHasItsKindAndTextForm)
{
    struct Row {
        const char* name;
        std::function<MediaOperationStepContext()> make;
        Case expectedCase;
        StepKind expectedKind;
        const char* expectedText;
    };
    const Row rows[] = {
        {"createCullable", [] { return MediaOperationStepContext::createCullable(test::IngestCreateFields{}.make()); },
         Case::createCullable, StepKind::createCullable, "createCullable"},
        {"updateMetadata",
         [] {
             return MediaOperationStepContext::updateMetadata(
                 UpdateMetadataStepContext(XMPPayloadPatch{}, XMPWritePolicy::sidecarOnly));
         },
         Case::updateMetadata, StepKind::updateMetadata, "updateMetadata"},
        {"updateEXIF",
         [] {
             return MediaOperationStepContext::updateEXIF(
                 UpdateEXIFStepContext(EXIFPatch{}, MediaAssetSelection::all()));
         },
         Case::updateEXIF, StepKind::updateEXIF, "updateEXIF"},
        {"endpoint permenentlyDelete",
         [] {
             return MediaOperationStepContext::endpointOperation(EndpointOperationStepContext(
                 MediaEndpointOperation::permenentlyDelete({subject}, MediaAssetSelection::all())));
         },
         Case::endpointOperation, StepKind::permanentlyDelete, "permanentlyDelete"},
        {"workflowMaterialize", [] { return materializeStep().context(); }, Case::workflowMaterialize,
         StepKind::workflowMaterialize, "workflowMaterialize"},
        {"workflowConvertRawToDNG",
         [] {
             return MediaOperationStepContext::workflowConvertRawToDNG(
                 WorkflowConvertRawToDNGStepContext(DNGConvertConfig{}, WorkflowExtensionCaseOption::preserve));
         },
         Case::workflowConvertRawToDNG, StepKind::workflowConvertRawToDNG, "workflowConvertRawToDNG"},
        {"workflowRenderProcessedImage",
         [] {
             return MediaOperationStepContext::workflowRenderProcessedImage(
                 WorkflowRenderProcessedImageStepContext(ProcessedImageRenderPlan{}));
         },
         Case::workflowRenderProcessedImage, StepKind::workflowRenderProcessedImage, "workflowRenderProcessedImage"},
        {"workflowApplyEXIF",
         [] { return MediaOperationStepContext::workflowApplyEXIF(WorkflowApplyEXIFStepContext(EXIFPatch{}, true)); },
         Case::workflowApplyEXIF, StepKind::workflowApplyEXIF, "workflowApplyEXIF"},
        {"workflowApplyIPTC",
         [] {
             return MediaOperationStepContext::workflowApplyIPTC(
                 WorkflowApplyIPTCStepContext(XMPPayload{}, XMPWritePolicy::sidecarOnly, true, false));
         },
         Case::workflowApplyIPTC, StepKind::workflowApplyIPTC, "workflowApplyIPTC"},
        {"workflowStripMetadata",
         [] {
             return MediaOperationStepContext::workflowStripMetadata(
                 WorkflowStripMetadataStepContext(StripMetadataOptions{true, false, false}, false));
         },
         Case::workflowStripMetadata, StepKind::workflowStripMetadata, "workflowStripMetadata"},
        {"workflowCreateCullable", [] { return workflowCreateStep(CreateCullableSourceFileOperation::copy).context(); },
         Case::workflowCreateCullable, StepKind::createCullable, "createCullable"},
        {"workflowExtractEmbeddedJPEG", [] { return MediaOperationStepContext::workflowExtractEmbeddedJPEG(); },
         Case::workflowExtractEmbeddedJPEG, StepKind::workflowExtractEmbeddedJPEG, "workflowExtractEmbeddedJPEG"},
        {"workflowCleanup", [] { return MediaOperationStepContext::workflowCleanup(); }, Case::workflowCleanup,
         StepKind::workflowCleanup, "workflowCleanup"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const MediaOperationStep built(row.make());
        EXPECT_EQ(built.context().caseOf(), row.expectedCase);
        EXPECT_EQ(built.kind(), row.expectedKind);
        EXPECT_EQ(built.kind(), built.context().kind());
        EXPECT_EQ(toString(built.kind()), QString::fromLatin1(row.expectedText));
    }
}

TEST(MediaOperationStepTests, PayloadIsReadOnlyThroughItsOwnCase)
{
    const auto created = workflowCreateStep(CreateCullableSourceFileOperation::move);
    ASSERT_NE(created.context().as<WorkflowCreateCullableStepContext>(), nullptr);
    EXPECT_EQ(created.context().as<WorkflowCreateCullableStepContext>()->sourceFileOperation(),
              CreateCullableSourceFileOperation::move);
    EXPECT_EQ(created.context().as<CreateCullableStepContext>(), nullptr);
    EXPECT_EQ(created.context().as<EndpointOperationStepContext>(), nullptr);

    const auto cleanup = step(MediaOperationStepContext::workflowCleanup());
    EXPECT_EQ(cleanup.context().as<WorkflowCreateCullableStepContext>(), nullptr);
}

TEST(MediaOperationStepTests, EndpointOperationKindFollowsTheCaseOnly)
{
    const auto all = MediaAssetSelection::all();
    struct Row {
        const char* name;
        MediaEndpointOperation operation;
        MediaEndpointOperation differentPayload;
        StepKind expected;
    };
    const MetadataUpdate update{subject, XMPPayloadPatch{}, XMPWritePolicy::sidecarOnly, std::nullopt};
    const MetadataUpdate otherUpdate{other, XMPPayloadPatch{}, XMPWritePolicy::embeddedJPEG, std::nullopt};
    const MediaEndpointContainerRef otherAlbum{album.endpointID, QStringLiteral("album-2")};
    const Row rows[] = {
        {"trash", MediaEndpointOperation::trash({subject}, all),
         MediaEndpointOperation::trash({other}, MediaAssetSelection::kind(MediaAssetKind::raw)), StepKind::trash},
        {"permenentlyDelete", MediaEndpointOperation::permenentlyDelete({subject}, all),
         MediaEndpointOperation::permenentlyDelete({other, subject}, all), StepKind::permanentlyDelete},
        {"rename", MediaEndpointOperation::rename({renameOf(subject)}),
         MediaEndpointOperation::rename({renameOf(other)}), StepKind::rename},
        {"updateMetadata", MediaEndpointOperation::updateMetadata({update}),
         MediaEndpointOperation::updateMetadata({otherUpdate}), StepKind::updateMetadata},
        {"setFinderLabel", MediaEndpointOperation::setFinderLabel({subject}, FinderLabel::red, all),
         MediaEndpointOperation::setFinderLabel({subject}, FinderLabel::none, all), StepKind::setFinderLabel},
        {"setUserImmutable", MediaEndpointOperation::setUserImmutable({subject}, true, all),
         MediaEndpointOperation::setUserImmutable({subject}, false, all), StepKind::setUserImmutable},
        {"addToContainer", MediaEndpointOperation::addToContainer({subject}, album, all),
         MediaEndpointOperation::addToContainer({subject}, otherAlbum, all), StepKind::addToContainer},
        {"removeFromContainer", MediaEndpointOperation::removeFromContainer({subject}, album, all),
         MediaEndpointOperation::removeFromContainer({other}, otherAlbum, all), StepKind::removeFromContainer},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EndpointOperationStepContext(row.operation).kind(), row.expected);
        EXPECT_EQ(endpointStep(row.operation).kind(), endpointStep(row.differentPayload).kind());
    }
    // A metadata update through the endpoint is the same kind as a metadata step.
    EXPECT_EQ(endpointStep(MediaEndpointOperation::updateMetadata({update})).kind(),
              step(MediaOperationStepContext::updateMetadata(
                       UpdateMetadataStepContext(XMPPayloadPatch{}, XMPWritePolicy::sidecarOnly)))
                  .kind());
}

TEST(MediaOperationStepTests, SummaryCountsKindsSortedByName)
{
    const auto all = MediaAssetSelection::all();
    struct Row {
        const char* name;
        std::vector<MediaOperationStep> steps;
        const char* expected;
    };
    const Row rows[] = {
        {"no steps", {}, "none"},
        {"workflow delivery",
         {materializeStep(), workflowCreateStep(CreateCullableSourceFileOperation::copy),
          step(MediaOperationStepContext::workflowCleanup())},
         "createCullable:1,workflowCleanup:1,workflowMaterialize:1"},
        {"two albums",
         {endpointStep(MediaEndpointOperation::addToContainer({subject}, album, all)),
          endpointStep(MediaEndpointOperation::addToContainer(
              {subject}, MediaEndpointContainerRef{album.endpointID, QStringLiteral("album-2")}, all)),
          endpointStep(MediaEndpointOperation::removeFromContainer({subject}, album, all))},
         "addToContainer:2,removeFromContainer:1"},
        {"ingest and workflow creation count as one kind",
         {step(MediaOperationStepContext::createCullable(test::IngestCreateFields{}.make())),
          workflowCreateStep(CreateCullableSourceFileOperation::move),
          endpointStep(MediaEndpointOperation::permenentlyDelete({subject}, all))},
         "createCullable:2,permanentlyDelete:1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stepKindSummary(row.steps), QString::fromLatin1(row.expected));
    }
}

TEST(MediaOperationStepTests, ClaimsFollowTheStepCases)
{
    const auto all = MediaAssetSelection::all();
    struct Row {
        const char* name;
        std::vector<MediaOperationStep> steps;
        bool claimsItem;
        bool removesSource;
    };
    const Row rows[] = {
        {"no steps", {}, false, false},
        {"ingest creation",
         {step(MediaOperationStepContext::createCullable(test::IngestCreateFields{}.make()))},
         false,
         false},
        {"workflow copy",
         {materializeStep(), workflowCreateStep(CreateCullableSourceFileOperation::copy),
          step(MediaOperationStepContext::workflowCleanup())},
         false,
         false},
        {"workflow move of the local files",
         {materializeStep(), workflowCreateStep(CreateCullableSourceFileOperation::move)},
         true,
         false},
        {"metadata write",
         {step(MediaOperationStepContext::updateMetadata(
             UpdateMetadataStepContext(XMPPayloadPatch{}, XMPWritePolicy::sidecarOnly)))},
         true,
         false},
        {"EXIF correction",
         {step(MediaOperationStepContext::updateEXIF(UpdateEXIFStepContext(EXIFPatch{}, all)))},
         true,
         false},
        {"label",
         {endpointStep(MediaEndpointOperation::setFinderLabel({subject}, FinderLabel::red, all))},
         true,
         false},
        {"copy then Trash",
         {workflowCreateStep(CreateCullableSourceFileOperation::copy),
          endpointStep(MediaEndpointOperation::trash({subject}, all))},
         true,
         true},
        {"deletion", {endpointStep(MediaEndpointOperation::permenentlyDelete({subject}, all))}, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stepsClaimCullableForMutation(row.steps), row.claimsItem);
        EXPECT_EQ(stepsRemoveSourceItem(row.steps), row.removesSource);
    }
}

TEST(MediaOperationStepTests, ReplacingRefRewritesOnlyTheNamedItemOfEndpointOperations)
{
    const auto renamed = test::itemRef(QStringLiteral("file:///photos/a-renamed.cr3"));
    const auto all = MediaAssetSelection::all();

    const auto trash =
        endpointStep(MediaEndpointOperation::trash({subject, other}, all)).replacingCullableRef(subject, renamed);
    EXPECT_EQ(trash.context().as<EndpointOperationStepContext>()->operation(),
              MediaEndpointOperation::trash({renamed, other}, all));

    const auto rename =
        endpointStep(MediaEndpointOperation::rename({renameOf(subject)})).replacingCullableRef(subject, renamed);
    EXPECT_EQ(rename.context().as<EndpointOperationStepContext>()->operation(),
              MediaEndpointOperation::rename({renameOf(renamed)}));

    const MetadataUpdate update{subject, XMPPayloadPatch{}, XMPWritePolicy::sidecarOnly, std::nullopt};
    auto expectedUpdate = update;
    expectedUpdate.ref = renamed;
    const auto metadata =
        endpointStep(MediaEndpointOperation::updateMetadata({update})).replacingCullableRef(subject, renamed);
    EXPECT_EQ(metadata.context().as<EndpointOperationStepContext>()->operation(),
              MediaEndpointOperation::updateMetadata({expectedUpdate}));

    const auto untouched = endpointStep(MediaEndpointOperation::addToContainer({other}, album, all))
                               .replacingCullableRef(subject, renamed);
    EXPECT_EQ(untouched.context().as<EndpointOperationStepContext>()->operation(),
              MediaEndpointOperation::addToContainer({other}, album, all));

    // Steps of other cases come back as they were, sharing their payload.
    const auto exif = step(MediaOperationStepContext::updateEXIF(UpdateEXIFStepContext(EXIFPatch{}, all)));
    EXPECT_EQ(exif.replacingCullableRef(subject, renamed).context().as<UpdateEXIFStepContext>(),
              exif.context().as<UpdateEXIFStepContext>());
}

TEST(MediaOperationStepTests, DngExtensionFollowsTheExtensionCase)
{
    struct Row {
        WorkflowExtensionCaseOption option;
        const char* expected;
    };
    const Row rows[] = {{WorkflowExtensionCaseOption::preserve, "dng"},
                        {WorkflowExtensionCaseOption::lowercase, "dng"},
                        {WorkflowExtensionCaseOption::uppercase, "DNG"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(WorkflowConvertRawToDNGStepContext(DNGConvertConfig{}, row.option).dngFileExtension(),
                  QString::fromLatin1(row.expected));
    }
}

} // namespace
} // namespace kestrum
