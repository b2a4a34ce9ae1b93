#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/MediaEndpointOperationFailureReason.h"
#include "Kestrum/operations/IngestMaterializationError.h"
#include "Kestrum/operations/IngestSourceMaterializer.h"
#include "Kestrum/operations/MediaOperationResult.h"
#include "Kestrum/operations/MediaOperationRunner.h"
#include "Kestrum/templates/CullableFingerprint.h"
#include "tests/Kestrum/operations/OperationTestSupport.h"
#include "tests/Kestrum/operations/RunnerTestSupport.h"
#include "tests/Kestrum/renditions/TinyDNG.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace kestrum::test {
namespace {

namespace Runner = MediaOperationRunner;

// Hands out the item's own reference as its local file, with a cleanup the
// test counts; or fails as scripted.
class CountingMaterializer : public IngestSourceMaterializer {
public:
    std::atomic<int> calls{0};
    std::atomic<int> cleanups{0};
    std::function<void()> fail;

    MaterializedIngestItem materialize(const Cullable& cullable, const std::shared_ptr<MediaEndpoint>&,
                                       const MediaAssetSelection&, std::stop_token) override
    {
        ++calls;
        if (fail)
            fail();
        return MaterializedIngestItem{QUrl(cullable.ref.rawValue), std::nullopt, [this] { ++cleanups; }};
    }
};

struct IngestStepTest : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<ScriptedEndpoint> source =
        std::make_shared<ScriptedEndpoint>(MediaEndpointID{QStringLiteral("src")}, MediaEndpointKind::filesystem);
    std::shared_ptr<ScriptedEndpoint> destination =
        std::make_shared<ScriptedEndpoint>(MediaEndpointID{QStringLiteral("dest")}, MediaEndpointKind::ftp);
    std::shared_ptr<CountingMaterializer> materializer = std::make_shared<CountingMaterializer>();
    Cullable item;

    IngestStepTest()
    {
        // One JPEG file on disk, so that a fingerprint can be taken.
        const QString path = dir.filePath(QStringLiteral("IMG_1.jpg"));
        QFile file(path);
        [&] { ASSERT_TRUE(file.open(QIODevice::WriteOnly)); }();
        file.write(QByteArray(1000, 'x'));
        file.close();
        const QString base = QUrl::fromLocalFile(dir.filePath(QStringLiteral("IMG_1"))).toString();
        item = Cullable{
            CullableRef{source->id(), base},
            QStringLiteral("IMG_1"),
            {MediaAsset{MediaAssetRef{source->id(), QUrl::fromLocalFile(path).toString()}, MediaAssetKind::processed}}};
        item.assets.mutableValues()[0].fileExtension = QStringLiteral("jpg");
        item.assets.mutableValues()[0].byteSize = 1000;
    }

    // The destination creates every request it gets.
    void destinationCreates()
    {
        destination->script.create = [this](const std::vector<CreateCullableRequest>& requests) {
            CreateCullableResult result;
            for (const auto& request : requests)
                result.created.push_back(
                    CreatedCullable{request.id(), Cullable{CullableRef{destination->id(), "new"}, {}, {}}});
            return result;
        };
    }
    void destinationFails(MediaEndpointOperationFailureReason reason)
    {
        destination->script.create = [reason](const std::vector<CreateCullableRequest>& requests) {
            CreateCullableResult result;
            for (const auto& request : requests)
                result.failed.push_back(CreateCullableFailure{request.id(), reason});
            return result;
        };
    }

    // Makes the item a RAW file with an embedded JPEG.
    void itemIsRAW()
    {
        TinyDNGOptions options;
        options.previewJPEG = tinyJPEG(40, 30);
        const QString path = dir.filePath(QStringLiteral("IMG_1.dng"));
        ASSERT_TRUE(writeFile(path, tinyDNG(options)));
        item.assets = {
            MediaAsset{MediaAssetRef{source->id(), QUrl::fromLocalFile(path).toString()}, MediaAssetKind::raw}};
        item.assets.mutableValues()[0].fileExtension = QStringLiteral("dng");
    }

    std::function<bool()> isRunCancelled;

    Runner::StepExecutionResult run(const IngestCreateFields& fields, std::optional<CullableDetails> details = {},
                                    bool computesFingerprint = false, bool runCancelled = false,
                                    std::optional<XMPPayload> snapshot = {})
    {
        const auto base = fields.make();
        const CreateCullableStepContext context(
            destination, base.destination(), base.filenameTemplate(), base.subdirectoryTemplate(), base.sequence(),
            base.sequenceIndex(), base.ingestSequence(), base.ingestSequenceIndex(), base.batchSize(), {}, {},
            QStringLiteral("="), base.assetSelection(), base.collisionPolicy(), base.extensionCase(),
            base.xmpWritePolicy(), base.metadataTemplate(), snapshot, std::nullopt, base.rawProcessing(),
            computesFingerprint, false, materializer);
        const MediaOperation operation(QUuid::createUuid(), MediaOperationSubject(source, item, std::move(details)),
                                       {MediaOperationStep(MediaOperationStepContext::createCullable(context))});
        if (!isRunCancelled)
            isRunCancelled = [runCancelled] { return runCancelled; };
        return Runner::executeCreateCullable(context, operation, isRunCancelled, {});
    }
};

TEST_F(IngestStepTest, CreatesTheItemWithoutLoadingDetailsTheTemplatesDoNotNeed)
{
    destinationCreates();
    IngestCreateFields fields;
    fields.filenameTemplate = QStringLiteral("{FileName}_{Sequence}");
    const auto result = run(fields);

    EXPECT_EQ(result.status, MediaOperationStatus::success());
    EXPECT_TRUE(source->script.detailLoads.empty());
    ASSERT_EQ(destination->script.createRequests.size(), 1u);
    const auto& request = destination->script.createRequests.front();
    EXPECT_EQ(request.localBaseURL(), QUrl(item.ref.rawValue));
    EXPECT_EQ(request.preferredBaseName(), QStringLiteral("IMG_1_001"));
    EXPECT_EQ(materializer->cleanups, 1);
    EXPECT_FALSE(result.sourceFingerprint);
}

TEST_F(IngestStepTest, NamesAndMetadataComeFromTheStoredPayloadWithTheSnapshotMergedIn)
{
    destinationCreates();
    CullableDetails details;
    details.ref = item.ref;
    XMPPayload stored;
    stored.iptcCore.city = QStringLiteral("Oslo");
    details.metadata = CullableMetadata{item.ref, stored, {}};
    XMPPayload snapshot;
    snapshot.iptcCore.headline = QStringLiteral("Snap");
    IngestCreateFields fields;
    fields.filenameTemplate = QStringLiteral("{IPTC.Headline}-{IPTC.City}");
    fields.subdirectoryTemplate = QStringLiteral("../{IPTC.City}");

    const auto result = run(fields, details, false, false, snapshot);

    EXPECT_EQ(result.status, MediaOperationStatus::success());
    EXPECT_TRUE(source->script.detailLoads.empty());
    ASSERT_EQ(destination->script.createRequests.size(), 1u);
    const auto& request = destination->script.createRequests.front();
    EXPECT_EQ(request.preferredBaseName(), QStringLiteral("Snap-Oslo"));
    // The folder destination of the test is absent, so only the patch shows
    // the merge: the stored city is already there, the headline is new.
    ASSERT_TRUE(request.metadataPatch());
    XMPPayloadPatch expected;
    expected.iptcCore.headline = XMPPatchValue<QString>::set(QStringLiteral("Snap"));
    EXPECT_EQ(request.metadataPatch()->iptcCore, expected.iptcCore);
}

TEST_F(IngestStepTest, EveryEarlyEndReportsItsOwnStatusAndReleasesWhatItHolds)
{
    IngestCreateFields needsDetails;
    needsDetails.filenameTemplate = QStringLiteral("{Year}-{FileName}");
    IngestCreateFields converts;
    converts.rawProcessing = rawConversionTo(ProcessedImageFormat::jpeg);

    const struct Case {
        const char* name;
        IngestCreateFields fields;
        std::function<void(IngestStepTest&)> arrange;
        bool runCancelled;
        MediaOperationStatus status;
        int materializations;
    } cases[] = {
        {"templates need details and none come",
         needsDetails,
         {},
         false,
         MediaOperationStatus::skipped(QStringLiteral("Failed to hydrate details")),
         0},
        {"detail load cancelled", needsDetails,
         [](IngestStepTest& t) {
             t.source->script.details = [](const CullableRef&, ImageAssetPreference) -> std::optional<CullableDetails> {
                 throw CancellationError();
             };
         },
         false, MediaOperationStatus::cancelled(), 0},
        {"detail load fails", needsDetails,
         [](IngestStepTest& t) {
             t.source->script.details = [](const CullableRef&, ImageAssetPreference) -> std::optional<CullableDetails> {
                 throw MediaEndpointReadError::notFound();
             };
         },
         false, MediaOperationStatus::failed(QStringLiteral("Failed to read details")), 0},
        {"run cancelled at the entry", IngestCreateFields{}, {}, true, MediaOperationStatus::cancelled(), 0},
        {"materialisation fails", IngestCreateFields{},
         [](IngestStepTest& t) {
             t.materializer->fail = [] { throw IngestMaterializationError::invalidLocalBaseURL(QStringLiteral("x")); };
         },
         false,
         MediaOperationStatus::skipped(QStringLiteral("Failed to materialize source: invalidLocalBaseURL(\"x\")")), 1},
        {"conversion of an item without RAW file",
         converts,
         {},
         false,
         MediaOperationStatus::skipped(
             QStringLiteral("Image processing failed: Ingest RAW conversion requires a RAW source")),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        source->script = {};
        destination->script = {};
        materializer->calls = 0;
        materializer->cleanups = 0;
        materializer->fail = {};
        isRunCancelled = {};
        if (c.arrange)
            c.arrange(*this);
        const auto result = run(c.fields, std::nullopt, false, c.runCancelled);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.allowsAutomaticRetry);
        EXPECT_FALSE(result.interruption);
        EXPECT_EQ(materializer->calls, c.materializations);
        // Files that were made local are released exactly once, here before
        // anything reached the destination.
        EXPECT_EQ(materializer->cleanups, materializer->calls.load() == 1 && !materializer->fail ? 1 : 0);
        EXPECT_TRUE(destination->script.createRequests.empty());
    }
}

TEST_F(IngestStepTest, ExtractedJPEGsLiveInATemporaryFolderUntilTheStepEnds)
{
    itemIsRAW();
    IngestCreateFields fields;
    fields.rawProcessing = IngestRAWProcessing::embeddedJPEG();
    QStringList handedFiles;
    destination->script.create = [&](const std::vector<CreateCullableRequest>& requests) {
        const QFileInfo base(requests.front().localBaseURL().toLocalFile());
        handedFiles = base.dir().entryList(QDir::Files);
        EXPECT_TRUE(base.dir().dirName().startsWith(QStringLiteral("Vantrel-Ingest-")));
        EXPECT_EQ(requests.front().selection(), MediaAssetSelection::kind(MediaAssetKind::processed));
        CreateCullableResult result;
        result.created.push_back(CreatedCullable{requests.front().id(), {}});
        return result;
    };
    const auto result = run(fields);
    EXPECT_EQ(result.status, MediaOperationStatus::success());
    EXPECT_EQ(handedFiles, QStringList{QStringLiteral("IMG_1.jpg")});
    ASSERT_EQ(destination->script.createRequests.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(
        destination->script.createRequests.front().localBaseURL().adjusted(QUrl::RemoveFilename).toLocalFile()));
    EXPECT_EQ(materializer->cleanups, 1);
}

TEST_F(IngestStepTest, ACancellationAfterTheRAWProcessingReleasesEverythingOnce)
{
    itemIsRAW();
    IngestCreateFields fields;
    fields.rawProcessing = IngestRAWProcessing::embeddedJPEG();
    int asked = 0;
    // The entry and the check after the details pass; the one after the
    // processing finds the run cancelled.
    isRunCancelled = [&] { return ++asked >= 3; };
    const vantrel::test::ScopedTemporaryDirectory temporary;

    const auto result = run(fields);

    EXPECT_EQ(result.status, MediaOperationStatus::cancelled());
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(materializer->cleanups, 1);
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    EXPECT_TRUE(destination->script.createRequests.empty());
}

TEST_F(IngestStepTest, RAWProcessingLoadsDetailsAgainPreferringTheRAWFile)
{
    CullableDetails known;
    known.ref = item.ref;
    IngestCreateFields converts;
    converts.rawProcessing = rawConversionTo(ProcessedImageFormat::jpeg);
    run(converts, known);
    EXPECT_EQ(source->script.detailLoads, std::vector<ImageAssetPreference>{ImageAssetPreference::rawThenProcessed});
}

TEST_F(IngestStepTest, TheDestinationsAnswerDecidesAndTheFingerprintComesOnlyWithSuccess)
{
    const QString expectedPrint = CullableFingerprint::fingerprint(item, MediaAssetSelection::all()).value_or("none");
    ASSERT_NE(expectedPrint, QStringLiteral("none"));

    destinationCreates();
    const auto created = run(IngestCreateFields{}, std::nullopt, true);
    EXPECT_EQ(created.status, MediaOperationStatus::success());
    EXPECT_EQ(created.sourceFingerprint, expectedPrint);
    EXPECT_EQ(created.outputs.size(), 2u);

    materializer->cleanups = 0;
    destinationFails(MediaEndpointOperationFailureReason::insufficientStorage());
    const auto full = run(IngestCreateFields{}, std::nullopt, true);
    EXPECT_EQ(full.status,
              MediaOperationStatus::failed(QStringLiteral("The destination does not have enough available storage.")));
    EXPECT_FALSE(full.allowsAutomaticRetry);
    EXPECT_EQ(full.interruption, MediaOperationInterruption::insufficientStorage(destination->id()));
    EXPECT_FALSE(full.sourceFingerprint);
    EXPECT_EQ(materializer->cleanups, 1);
}

} // namespace
} // namespace kestrum::test
