#include "Kestrum/operations/FilesystemIngestMaterializer.h"
#include "Kestrum/operations/IngestMaterializationError.h"
#include "Kestrum/operations/IngestOperationBuilder.h"
#include "Kestrum/operations/IngestPlan.h"
#include "Kestrum/operations/IngestTemplateRequirementAnalyzer.h"
#include "Kestrum/operations/MediaOperationGraph.h"
#include "Kestrum/operations/MediaOperationNode.h"
#include "Kestrum/operations/MediaOperationResourceClaim.h"
#include "Kestrum/operations/ScheduledMediaOperationRun.h"
#include "tests/Kestrum/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

namespace kestrum::test {
namespace {

IngestPlan makePlan(IngestSequenceScope scope)
{
    return IngestPlan{QUuid::createUuid(),
                      QStringLiteral("Ingest"),
                      std::nullopt,
                      std::nullopt,
                      QStringLiteral("{FileName}"),
                      TemplateSequence(1, 3),
                      TemplateSequence(1, 1),
                      scope,
                      {},
                      {},
                      QStringLiteral("="),
                      MediaAssetSelection::all(),
                      NameCollisionPolicy::appendNumber,
                      WorkflowExtensionCaseOption::preserve,
                      XMPWritePolicy::sidecarOnly,
                      std::nullopt,
                      std::nullopt,
                      std::nullopt,
                      true};
}

TEST(IngestPlanValues, RawProcessingAndScopeCompareByValue)
{
    using R = IngestRAWConversionResolution;
    EXPECT_NE(R::maximumLongEdge(4096), R::full());
    EXPECT_EQ(R::maximumLongEdge(2048), R::maximumLongEdge(2048));
    EXPECT_EQ(IngestRAWProcessing::embeddedJPEG(), IngestRAWProcessing::embeddedJPEG());
    EXPECT_NE(rawConversionTo(ProcessedImageFormat::jpeg), IngestRAWProcessing::embeddedJPEG());
    EXPECT_EQ(enumFromString<IngestSequenceScope>(u"acrossAllSources"), IngestSequenceScope::acrossAllSources);
    EXPECT_EQ(enumFromString<IngestSequenceScope>(u"AcrossAllSources"), std::nullopt);
}

TEST(FilesystemIngestMaterializer, GivesTheItemsOwnFilesOrSaysWhyNot)
{
    FilesystemIngestMaterializer materializer;
    const auto folder = makeEndpoint(QStringLiteral("Folder"));
    const auto camera = makeEndpoint(QStringLiteral("Folder"), MediaEndpointKind::camera);
    auto asset = [&](const QString& raw, MediaAssetKind kind) {
        return MediaAsset{MediaAssetRef{folder->id(), raw}, kind};
    };
    const QString base = QStringLiteral("file:///photos/IMG_1");
    const Cullable item{CullableRef{folder->id(), base},
                        {},
                        {asset("file:///photos/IMG_1.CR3", MediaAssetKind::raw),
                         asset("file:///photos/IMG_1.xmp", MediaAssetKind::xmp)}};

    const auto made = materializer.materialize(item, folder, MediaAssetSelection::all(), {});
    EXPECT_EQ(made.localBaseURL, QUrl(base));
    EXPECT_EQ(made.localAssetURLs,
              (std::vector<QUrl>{QUrl("file:///photos/IMG_1.CR3"), QUrl("file:///photos/IMG_1.xmp")}));
    EXPECT_FALSE(made.cleanup);

    Cullable plainSidecar = item;
    plainSidecar.assets.mutableValues()[1].ref.rawValue = QStringLiteral("/photos/IMG_1.xmp");
    const auto partial = materializer.materialize(plainSidecar, folder, MediaAssetSelection::all(), {});
    EXPECT_EQ(partial.localBaseURL, QUrl(base));
    EXPECT_FALSE(partial.localAssetURLs);

    const struct Case {
        const char* name;
        Cullable item;
        std::shared_ptr<MediaEndpoint> endpoint;
        IngestMaterializationError error;
    } failures[] = {
        {"camera, before the reference is looked at", Cullable{CullableRef{{"other"}, "x"}, {}, {}}, camera,
         IngestMaterializationError::unsupportedEndpointKind(MediaEndpointKind::camera)},
        {"endpoint differs in case", Cullable{CullableRef{{"folder"}, base}, {}, {}}, folder,
         IngestMaterializationError::wrongEndpoint(CullableRef{{"folder"}, base}, folder->id())},
        {"plain path", Cullable{CullableRef{folder->id(), "/photos/IMG_1"}, {}, {}}, folder,
         IngestMaterializationError::invalidLocalBaseURL("/photos/IMG_1")},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        try {
            materializer.materialize(c.item, c.endpoint, MediaAssetSelection::all(), {});
            ADD_FAILURE() << "no error";
        } catch (const IngestMaterializationError& error) {
            EXPECT_EQ(error, c.error);
        }
    }
    EXPECT_EQ(IngestMaterializationError::unsupportedEndpointKind(MediaEndpointKind::camera).message(),
              QStringLiteral("unsupportedEndpointKind(camera)"));
}

TEST(IngestTemplateRequirements, FindsTheVariablesThatNeedEXIFOrDetails)
{
    const struct Case {
        const char* name;
        QString first;
        std::optional<QString> second;
        bool exif;
        bool details;
    } cases[] = {
        {"file name and sequence", "{FileName}_{Sequence}", std::nullopt, false, false},
        {"dates in folder levels", "{FileName}", "{Year}/{MonthPadded}", true, true},
        {"argument", "{ISO:3}", std::nullopt, true, true},
        {"modifier after a space", "{CameraModel |upper}", std::nullopt, true, true},
        {"modifier", "{CameraModel|upper}", std::nullopt, true, true},
        {"longer name only", "{YearShort}", std::nullopt, true, true},
        {"prefix of a longer name is not the name", "{Yearly}", std::nullopt, false, false},
        {"rating", "{FileName}-{Rating}", std::nullopt, false, true},
        {"IPTC field", "{IPTC.Headline}", std::nullopt, false, true},
        {"letter case counts", "{Iso}", std::nullopt, false, false},
        {"not across the two templates", "{Year", "}", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IngestTemplateRequirementAnalyzer::requiresEXIF(c.first, c.second), c.exif);
        EXPECT_EQ(IngestTemplateRequirementAnalyzer::requiresDetails(c.first, c.second), c.details);
    }
    EXPECT_EQ(IngestTemplateRequirementAnalyzer::exifVariableNames().size(), 79);
}

struct IngestBuilderTest : ::testing::Test {
    std::shared_ptr<FakeMediaEndpoint> source = makeEndpoint(QStringLiteral("src"));
    std::shared_ptr<FakeMediaEndpoint> destination = makeEndpoint(QStringLiteral("dest"));
    std::shared_ptr<IngestSourceMaterializer> materializer = std::make_shared<FilesystemIngestMaterializer>();

    std::vector<Cullable> items(int count)
    {
        std::vector<Cullable> list;
        for (int i = 0; i < count; ++i)
            list.push_back(makeCullable(source, QString::number(i)));
        return list;
    }
    static const CreateCullableStepContext& contextOf(const MediaOperationNode& node)
    {
        return *node.operation().steps().front().context().as<CreateCullableStepContext>();
    }
};

TEST_F(IngestBuilderTest, NumbersItemsPerSourceOrAcrossAllSources)
{
    const auto list = items(5);
    QHash<CullableRef, qint64> sources;
    const qint64 sourceOf[] = {0, 1, 0, 0, 1};
    for (int i = 0; i < 5; ++i)
        sources.insert(list[i].ref, sourceOf[i]);
    const struct Case {
        IngestSequenceScope scope;
        std::vector<qint64> sequence;
        std::vector<qint64> totals;
    } cases[] = {
        {IngestSequenceScope::perSource, {0, 0, 1, 2, 1}, {3, 2, 3, 3, 2}},
        {IngestSequenceScope::acrossAllSources, {0, 1, 2, 3, 4}, {5, 5, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.scope).toStdString());
        const auto run =
            IngestOperationBuilder::makeRun(QUuid::createUuid(), "Ingest to X", makePlan(c.scope), source, list,
                                            sources, {}, destination, materializer, std::nullopt, {}, {}, 3);
        ASSERT_EQ(run.graph.nodes().size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            const auto& context = contextOf(run.graph.nodes()[i]);
            EXPECT_EQ(context.sequenceIndex(), c.sequence[i]);
            EXPECT_EQ(context.batchSize(), c.totals[i]);
            EXPECT_EQ(context.ingestSequenceIndex(), sourceOf[i]);
        }
    }
}

TEST_F(IngestBuilderTest, BuildsOneNodePerItemWithItsSourcesClaimsAndValues)
{
    const auto list = items(3);
    const QHash<CullableRef, qint64> sources{{list[0].ref, -2}, {list[1].ref, 1}};
    const MediaOperationConcurrencyClaim cameraClaim{QStringLiteral("ingest-source-camera:c"), 1};
    const QHash<qint64, IngestSourceSchedulingPolicy> policies{{1, {cameraClaim, false}}, {0, {std::nullopt, true}}};
    CullableDetails details;
    details.ref = list[2].ref;
    XMPPayload snapshot;
    snapshot.iptcCore.headline = QStringLiteral("Snap");
    const MediaOperationSourceScope scope{source->id(), QStringLiteral("/photos")};
    const QUuid runID = QUuid::createUuid();

    const auto run = IngestOperationBuilder::makeRun(runID, "Ingest to X", makePlan(IngestSequenceScope::perSource),
                                                     source, list, sources, policies, destination, materializer, scope,
                                                     {{list[2].ref, details}}, {{list[0].ref, snapshot}}, -1);

    EXPECT_EQ(run.id, runID);
    EXPECT_EQ(run.title, QStringLiteral("Ingest to X"));
    EXPECT_EQ(run.activityGroupKind, MediaActivityGroupKind::ingest);
    EXPECT_TRUE(run.graph.dependencies().empty());
    const auto& nodes = run.graph.nodes();
    ASSERT_EQ(nodes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& node = nodes[i];
        EXPECT_EQ(node.id(), node.operation().id());
        EXPECT_EQ(node.maximumRetryCount(), 0);
        EXPECT_EQ(node.resourceClaims(), (std::vector<MediaOperationResourceClaim>{
                                             {scope, MediaOperationSourceAccess::copyOrRead, std::nullopt}}));
        EXPECT_EQ(node.operation().subject().cullable(), list[i]);
        EXPECT_EQ(node.operation().steps().size(), 1u);
        EXPECT_EQ(contextOf(node).destinationEndpoint(), destination);
        EXPECT_FALSE(contextOf(node).subdirectoryTemplate());
        EXPECT_FALSE(contextOf(node).rawProcessing());
        EXPECT_TRUE(contextOf(node).computesSourceFingerprint());
    }
    // Source -2 and a missing entry count as source 0; source 1 is the camera.
    EXPECT_TRUE(nodes[0].concurrencyClaims().empty());
    EXPECT_TRUE(contextOf(nodes[0]).copiesAssetsConcurrently());
    EXPECT_EQ(nodes[1].concurrencyClaims(), std::vector<MediaOperationConcurrencyClaim>{cameraClaim});
    EXPECT_FALSE(contextOf(nodes[1]).copiesAssetsConcurrently());
    EXPECT_EQ(contextOf(nodes[0]).metadataSnapshotPayload(), snapshot);
    EXPECT_FALSE(contextOf(nodes[1]).metadataSnapshotPayload());
    EXPECT_EQ(nodes[2].operation().subject().details(), details);
    EXPECT_FALSE(nodes[0].operation().subject().details());

    const auto empty = IngestOperationBuilder::makeRun(runID, "T", makePlan(IngestSequenceScope::perSource), source, {},
                                                       {}, {}, destination, materializer, std::nullopt, {}, {}, 3);
    EXPECT_TRUE(empty.graph.nodes().empty());
}

} // namespace
} // namespace kestrum::test
