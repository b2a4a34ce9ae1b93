#include "OperationsTestSupport.h"

#include "Kestrum/operations/IngestItemNumbering.h"
#include "Kestrum/operations/IngestSourceSchedulingPolicy.h"
#include "Kestrum/operations/WorkflowDeliveryNumbering.h"
#include "Kestrum/operations/WorkflowDeliveryPlanning.h"
#include "Kestrum/operations/WorkflowProtectedSource.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrum {
namespace {

CullableRef ref(int n)
{
    return test::itemRef(QStringLiteral("file:///card/%1.cr3").arg(n));
}

MediaAsset assetNamed(const QString& name, MediaAssetKind kind)
{
    return MediaAsset(MediaAssetRef{MediaEndpointID{QStringLiteral("source")}, name}, kind);
}

TEST(DeliveryPlanningTests, IngestNumberingPerScope)
{
    using Scope = IngestSequenceScope;
    const QHash<CullableRef, qint64> sources{{ref(0), 0}, {ref(1), 1}, {ref(2), 0}, {ref(4), -3}};
    struct Row {
        const char* name;
        std::vector<CullableRef> items;
        Scope scope;
        std::vector<IngestItemNumbering> expected;
    };
    const Row rows[] = {
        {"one source across all", {ref(0), ref(2), ref(4)}, Scope::acrossAllSources, {{0, 0, 3}, {1, 0, 3}, {2, 0, 3}}},
        {"sources 0, 1, 0 per source", {ref(0), ref(1), ref(2)}, Scope::perSource, {{0, 0, 2}, {0, 1, 1}, {1, 0, 2}}},
        {"sources 0, 1, 0 across all",
         {ref(0), ref(1), ref(2)},
         Scope::acrossAllSources,
         {{0, 0, 3}, {1, 1, 3}, {2, 0, 3}}},
        {"missing and negative indexes count as source 0",
         {ref(3), ref(1), ref(4)},
         Scope::perSource,
         {{0, 0, 2}, {0, 1, 1}, {1, 0, 2}}},
        {"no items", {}, Scope::perSource, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IngestItemNumbering::forItems(row.items, sources, row.scope), row.expected);
    }
}

TEST(DeliveryPlanningTests, IngestItemTakesItsSourcePolicy)
{
    const QHash<CullableRef, qint64> sources{{ref(1), 1}, {ref(2), 2}};
    const IngestSourceSchedulingPolicy volume{MediaOperationConcurrencyClaim(QStringLiteral("ingest.source.0"), 1),
                                              true};
    const IngestSourceSchedulingPolicy camera{MediaOperationConcurrencyClaim(QStringLiteral("ingest.source.1"), 1),
                                              false};
    const QHash<qint64, IngestSourceSchedulingPolicy> policies{{0, volume}, {1, camera}};

    EXPECT_EQ(IngestSourceSchedulingPolicy::forItem(ref(1), sources, policies), camera);
    EXPECT_EQ(IngestSourceSchedulingPolicy::forItem(ref(9), sources, policies), volume); // not mapped: source 0
    EXPECT_EQ(IngestSourceSchedulingPolicy::forItem(ref(2), sources, policies), std::nullopt);
    EXPECT_EQ(IngestSourceSchedulingPolicy::forItem(ref(9), sources, {{1, camera}}), std::nullopt);
}

TEST(DeliveryPlanningTests, WorkflowNumbering)
{
    EXPECT_EQ(WorkflowDeliveryNumbering::sequenceIndex(10, 0), 10);
    EXPECT_EQ(WorkflowDeliveryNumbering::sequenceIndex(10, 2), 12);
    EXPECT_EQ(WorkflowDeliveryNumbering::sequenceIndex(std::numeric_limits<qint64>::max(), 1),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(WorkflowDeliveryNumbering::batchSize(std::nullopt, 3), 3);
    EXPECT_EQ(WorkflowDeliveryNumbering::batchSize(50, 3), 50);
}

TEST(DeliveryPlanningTests, ProtectedSourceSelection)
{
    using Filter = WorkflowFileTypeFilter;
    using Operation = WorkflowTransferOperation;
    const Cullable mixed{ref(1),
                         QStringLiteral("1"),
                         {assetNamed(QStringLiteral("file:///card/1.CR3"), MediaAssetKind::raw),
                          assetNamed(QStringLiteral("file:///card/1.jpg"), MediaAssetKind::processed)}};
    const Cullable withoutExtension{ref(2),
                                    QStringLiteral("2"),
                                    {assetNamed(QStringLiteral("file:///card/2.cr3"), MediaAssetKind::raw),
                                     assetNamed(QStringLiteral("file:///card/README"), MediaAssetKind::unsupported)}};
    const Cullable empty{ref(3), QStringLiteral("3"), {}};
    const WorkflowMediaAssetSelection extensions({QStringLiteral("CR3")});

    struct Row {
        const char* name;
        const Cullable* cullable;
        Operation operation;
        Filter filter;
        std::optional<WorkflowMediaAssetSelection> selection;
        MediaAssetSelection expected;
    };
    const Row rows[] = {
        {"move, extension selection", &mixed, Operation::move, Filter::all, extensions,
         MediaAssetSelection::fileExtensions({QStringLiteral("cr3")})},
        {"move, all", &mixed, Operation::move, Filter::all, std::nullopt, MediaAssetSelection::all()},
        {"move, RAW only", &mixed, Operation::move, Filter::rawOnly, std::nullopt,
         MediaAssetSelection::kind(MediaAssetKind::raw)},
        {"move, processed only", &mixed, Operation::move, Filter::processedOnly, std::nullopt,
         MediaAssetSelection::kind(MediaAssetKind::processed)},
        {"move, images", &mixed, Operation::move, Filter::imageOnly, std::nullopt,
         MediaAssetSelection::kinds({MediaAssetKind::raw, MediaAssetKind::processed})},
        {"move, videos", &mixed, Operation::move, Filter::videoOnly, std::nullopt,
         MediaAssetSelection::kind(MediaAssetKind::video)},
        {"copy protects every file by extension", &mixed, Operation::copy, Filter::rawOnly, extensions,
         MediaAssetSelection::fileExtensions({QStringLiteral("cr3"), QStringLiteral("jpg")})},
        {"copy with a file without extension", &withoutExtension, Operation::copy, Filter::all, std::nullopt,
         MediaAssetSelection::all()},
        {"copy of an item without files", &empty, Operation::copy, Filter::all, std::nullopt,
         MediaAssetSelection::fileExtensions({})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto source = workflowProtectedSource(*row.cullable, row.operation, row.filter, row.selection);
        EXPECT_EQ(source.cullable, row.cullable->ref);
        EXPECT_EQ(source.selection, row.expected);
    }
    // The protection picks the source's own upper-case file.
    EXPECT_TRUE(workflowProtectedSource(mixed, Operation::copy, Filter::all, std::nullopt)
                    .selection.selects(mixed.assets.front()));
}

TEST(DeliveryPlanningTests, NativeMoveNeedsUnchangedFilesPickedExactlyByExtension)
{
    namespace Delivery = WorkflowDeliveryPlanning;
    const auto raw = assetNamed(QStringLiteral("file:///f/1.CR3"), MediaAssetKind::raw);
    const auto jpeg = assetNamed(QStringLiteral("file:///f/1.jpg"), MediaAssetKind::processed);
    const auto sidecar = assetNamed(QStringLiteral("file:///f/1.xmp"), MediaAssetKind::xmp);
    const auto secondJPEG = assetNamed(QStringLiteral("file:///f/1.JPG"), MediaAssetKind::processed);
    const auto bare = assetNamed(QStringLiteral("file:///f/README"), MediaAssetKind::unsupported);
    const Delivery::FileChanges unchanged;
    Delivery::FileChanges labelled;
    labelled.setsFinderLabel = true;
    Delivery::FileChanges embedding;
    embedding.xmpWritePolicy = XMPWritePolicy::embeddedJPEG;

    struct Row {
        const char* name;
        WorkflowTransferOperation operation;
        bool accepts;
        Delivery::FileChanges changes;
        std::vector<MediaAsset> assets;
        std::vector<MediaAsset> transferred;
        std::optional<MediaAssetSelection> expected;
    };
    const auto move = WorkflowTransferOperation::move;
    const auto cr3AndXMP = MediaAssetSelection::fileExtensions({QStringLiteral("cr3"), QStringLiteral("xmp")});
    const Row rows[] = {
        {"RAW and sidecar", move, true, unchanged, {raw, jpeg, sidecar}, {raw, sidecar}, cr3AndXMP},
        {"copy workflow", WorkflowTransferOperation::copy, true, unchanged, {raw}, {raw}, std::nullopt},
        {"destination refuses", move, false, unchanged, {raw}, {raw}, std::nullopt},
        {"a label changes the files", move, true, labelled, {raw}, {raw}, std::nullopt},
        {"embedded metadata changes the files", move, true, embedding, {raw}, {raw}, std::nullopt},
        {"sidecar alone", move, true, unchanged, {raw, sidecar}, {sidecar}, std::nullopt},
        {"extension shared by a file left behind", move, true, unchanged, {jpeg, secondJPEG}, {jpeg}, std::nullopt},
        {"two transferred files share an extension",
         move,
         true,
         unchanged,
         {jpeg, secondJPEG},
         {jpeg, secondJPEG},
         std::nullopt},
        {"file without extension", move, true, unchanged, {bare, raw}, {bare, raw}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Delivery::nativeMoveSelection(row.operation, row.accepts, row.changes, row.assets, row.transferred),
                  row.expected);
    }
}

TEST(DeliveryPlanningTests, SourceFileOperation)
{
    namespace Delivery = WorkflowDeliveryPlanning;
    using Op = CreateCullableSourceFileOperation;
    const auto move = WorkflowTransferOperation::move;
    const auto copy = WorkflowTransferOperation::copy;
    struct Row {
        const char* name;
        WorkflowTransferOperation operation;
        bool natively;
        bool directly;
        MediaEndpointKind destination;
        Op expected;
    };
    const Row rows[] = {
        {"copy is always a copy", copy, false, true, MediaEndpointKind::filesystem, Op::copy},
        {"move to a folder", move, false, false, MediaEndpointKind::filesystem, Op::move},
        {"move to the photo library", move, false, false, MediaEndpointKind::applePhotos, Op::move},
        {"move to another server copies, then removes", move, false, false, MediaEndpointKind::ftp, Op::copy},
        {"native move on a server", move, true, false, MediaEndpointKind::ftp, Op::move},
        {"direct move", move, false, true, MediaEndpointKind::camera, Op::move},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Delivery::sourceFileOperation(row.operation, row.natively, row.directly, row.destination),
                  row.expected);
    }
}

} // namespace
} // namespace kestrum
