// A workflow item's operation run by the runner from start to end with the
// standard processing services: copies of a RAW file and its sidecar are
// made, the RAW file is replaced by its embedded JPEG, a headline is written,
// and the result is created in a folder destination.

#include "../filesystem/WritingEndpointSupport.h"
#include "../renditions/TinyDNG.h"
#include "OperationsTestSupport.h"
#include "RunnerTestSupport.h"

#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/MediaOperationResult.h"
#include "Kestrum/operations/MediaOperationRunner.h"
#include "Kestrum/operations/MediaOperationStepContext.h"
#include "Kestrum/operations/WorkflowApplyIPTCStepContext.h"
#include "Kestrum/operations/WorkflowMaterializeStepContext.h"
#include "Kestrum/operations/WorkflowRenderProcessedImageStepContext.h"
#include "Kestrum/workflow/WorkflowSourceMaterializer.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace kestrum;
using vantrel::test::TempFolder;

namespace {

// Copies the item's files into a folder of their own under `root`.
class CopyingMaterializer : public WorkflowSourceMaterializer {
public:
    explicit CopyingMaterializer(QString root) : root_(std::move(root)) {}

    MaterializedWorkflowItem materialize(const Cullable& cullable, const std::shared_ptr<MediaEndpoint>&,
                                         WorkflowFileTypeFilter, const std::optional<WorkflowMediaAssetSelection>&,
                                         WorkflowPhotoVersionFilter, bool, WorkflowExtensionCaseOption,
                                         std::stop_token) override
    {
        const QString folder = root_ + "/copy";
        QDir().mkpath(folder);
        for (const MediaAsset& asset : cullable.assets) {
            const QString path = QUrl(asset.ref.rawValue).toLocalFile();
            QFile::copy(path, folder + u'/' + QFileInfo(path).fileName());
        }
        MaterializedWorkflowItem item;
        MaterializedWorkflowOutput output;
        output.localBaseURL = QUrl::fromLocalFile(folder + u'/' + *cullable.baseName);
        item.outputs = {output};
        item.cleanup = [this, folder] {
            ++cleanups;
            QDir(folder).removeRecursively();
        };
        return item;
    }

    int cleanups = 0;

private:
    QString root_;
};

} // namespace

TEST(WorkflowOperationRun, RawFileDeliveredAsItsEmbeddedJPEGWithTheWorkflowsHeadline)
{
    const TempFolder source;
    const TempFolder work;
    const TempFolder library;
    QDir().mkpath(library.filePath("Out"));
    const QByteArray preview = test::tinyJPEG(40, 30);
    test::writeFile(source.filePath("IMG_9.NEF"), test::tinyDNG({.previewJPEG = preview}));
    test::writeFile(source.filePath("IMG_9.xmp"), "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
    const auto asset = [&](const QString& name, MediaAssetKind kind, const QString& extension) {
        return MediaAsset(
            MediaAssetRef{MediaEndpointID{"source"}, QUrl::fromLocalFile(source.filePath(name)).toString()}, kind, name,
            extension);
    };
    const Cullable cullable{
        test::itemRef(QUrl::fromLocalFile(source.filePath("IMG_9")).toString()),
        QStringLiteral("IMG_9"),
        {asset("IMG_9.NEF", MediaAssetKind::raw, "NEF"), asset("IMG_9.xmp", MediaAssetKind::xmp, "xmp")}};

    auto materializer = std::make_shared<CopyingMaterializer>(work.path());
    auto destination = std::make_shared<test::WritingFilesystemEndpoint>(
        FilesystemEndpoint::Roots{test::directRoot(library.path())}, false);
    test::WorkflowCreateFields create;
    create.endpoint = destination;
    create.destination = MediaEndpointDestinationRef{destination->id(), fileURLText(library.filePath("Out"), true)};
    create.filenameTemplate = QStringLiteral("Final");
    XMPPayload payload;
    payload.iptcCore.headline = QStringLiteral("Harbour");

    const std::vector<MediaOperationStep> steps{
        MediaOperationStep(MediaOperationStepContext::workflowMaterialize(WorkflowMaterializeStepContext(
            materializer, WorkflowFileTypeFilter::all, std::nullopt, WorkflowPhotoVersionFilter::original, true,
            WorkflowExtensionCaseOption::preserve, WorkflowOutputRole::standard, std::nullopt))),
        MediaOperationStep(MediaOperationStepContext::workflowExtractEmbeddedJPEG()),
        MediaOperationStep(MediaOperationStepContext::workflowApplyIPTC(
            WorkflowApplyIPTCStepContext(payload, XMPWritePolicy::embeddedJPEG, true, false))),
        MediaOperationStep(MediaOperationStepContext::workflowCreateCullable(create.make())),
        MediaOperationStep(MediaOperationStepContext::workflowCleanup()),
    };
    const MediaOperation operation(
        QUuid::createUuid(),
        MediaOperationSubject(test::makeEndpoint("source"), cullable, std::nullopt),
        steps);

    const MediaOperationResult result = MediaOperationRunner::execute(operation, [] { return false; }, {});

    ASSERT_EQ(result.status(), MediaOperationStatus::success()) << result.status().description().toStdString();
    const QStringList delivered = QDir(library.filePath("Out")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(delivered.contains("Final.jpg")) << delivered.join(", ").toStdString();
    EXPECT_FALSE(delivered.contains("Final.NEF"));
    const QString jpeg = library.filePath("Out/Final.jpg");
    EXPECT_EQ(QImage(jpeg).size(), QSize(40, 30));
    EXPECT_EQ(test::exiftoolTag(jpeg, "XMP:Headline"), "Harbour");
    EXPECT_EQ(test::exiftoolTag(jpeg, "DateTimeOriginal"), "2024:05:06 14:03:22");
    // The copies were released once, by the cleanup step; the source is untouched.
    EXPECT_EQ(materializer->cleanups, 1);
    EXPECT_FALSE(QFileInfo::exists(work.filePath("copy")));
    EXPECT_TRUE(QFileInfo::exists(source.filePath("IMG_9.NEF")));
}

// Without a materialise step nothing local exists to render: the render step
// fails and the operation ends there, so nothing reaches the destination.
TEST(WorkflowOperationRun, RenderWithoutMaterialisationStopsBeforeDelivery)
{
    auto destination = std::make_shared<test::ScriptedEndpoint>(MediaEndpointID{QStringLiteral("dest")},
                                                                MediaEndpointKind::filesystem);
    test::WorkflowCreateFields create;
    create.endpoint = destination;
    const Cullable cullable{test::itemRef(QStringLiteral("file:///photos/IMG_1")), QStringLiteral("IMG_1"), {}};
    const std::vector<MediaOperationStep> steps{
        MediaOperationStep(MediaOperationStepContext::workflowRenderProcessedImage(
            WorkflowRenderProcessedImageStepContext(ProcessedImageRenderPlan{}))),
        MediaOperationStep(MediaOperationStepContext::workflowCreateCullable(create.make())),
        MediaOperationStep(MediaOperationStepContext::workflowCleanup()),
    };
    const MediaOperation operation(QUuid::createUuid(),
                                   MediaOperationSubject(test::makeEndpoint("source"), cullable, std::nullopt), steps);

    const MediaOperationResult result = MediaOperationRunner::execute(operation, [] { return false; }, {});

    EXPECT_EQ(result.status(), MediaOperationStatus::failed("Workflow source was not materialized"));
    EXPECT_TRUE(result.allowsAutomaticRetry());
    EXPECT_EQ(result.operationID(), operation.id());
    EXPECT_EQ(result.subject(), cullable.ref);
    EXPECT_TRUE(result.outputs().empty());
    EXPECT_TRUE(destination->script.createRequests.empty());
}
