#include "Kestrum/operations/FilesystemIngestMaterializer.h"
#include "Kestrum/operations/MediaOperationRunner.h"
#include "Kestrum/operations/MediaOperationScheduler.h"
#include "tests/Kestrum/filesystem/WritingEndpointSupport.h"
#include "tests/Kestrum/operations/IngestFixture.h"
#include "tests/Kestrum/operations/SchedulerTestSupport.h"
#include "tests/Kestrum/renditions/TinyDNG.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace kestrum::test {
namespace {

// Copies each item's files into a folder of its own under `scratch`, as a
// camera download would, and removes that folder in its cleanup.
class DownloadingMaterializer : public IngestSourceMaterializer {
public:
    explicit DownloadingMaterializer(QString scratch) : scratch_(std::move(scratch)) {}
    std::atomic<int> cleanups{0};

    MaterializedIngestItem materialize(const Cullable& cullable, const std::shared_ptr<MediaEndpoint>& endpoint,
                                       const MediaAssetSelection& selection, std::stop_token stop) override
    {
        const auto local = FilesystemIngestMaterializer().materialize(cullable, endpoint, selection, stop);
        const QString folder = scratch_ + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(folder);
        std::vector<QUrl> copies;
        for (const auto& url : local.localAssetURLs.value()) {
            const QString target = folder + QLatin1Char('/') + url.fileName();
            QFile::copy(url.toLocalFile(), target);
            copies.push_back(QUrl::fromLocalFile(target));
        }
        return MaterializedIngestItem{QUrl::fromLocalFile(folder + QLatin1Char('/') + local.localBaseURL.fileName()),
                                      std::move(copies), [this, folder] {
                                          QDir(folder).removeRecursively();
                                          ++cleanups;
                                      }};
    }

private:
    QString scratch_;
};

struct IngestOnDiskTest : ::testing::Test {
    QTemporaryDir dir;
    QString card = dir.path() + "/card";
    QString library = dir.path() + "/library";
    QString scratch = dir.path() + "/scratch";
    std::shared_ptr<WritingFilesystemEndpoint> source;
    std::shared_ptr<WritingFilesystemEndpoint> destination;
    std::shared_ptr<DownloadingMaterializer> materializer = std::make_shared<DownloadingMaterializer>(scratch);
    MediaOperationScheduler scheduler{MediaOperationRunner::schedulerExecute()};
    std::vector<Cullable> items;

    IngestOnDiskTest()
    {
        QDir().mkpath(library);
        QDir().mkpath(scratch);
        writeJPEG(card + "/IMG_0001.jpg", QSize(64, 48));
        writeJPEG(card + "/IMG_0002.jpg", QSize(32, 32));
        source = std::make_shared<WritingFilesystemEndpoint>(FilesystemEndpoint::Roots{directRoot(card)}, false);
        destination =
            std::make_shared<WritingFilesystemEndpoint>(FilesystemEndpoint::Roots{directRoot(library)}, false);
        items = source->loadCullables({});
        std::sort(items.begin(), items.end(),
                  [](const Cullable& a, const Cullable& b) { return a.ref.rawValue < b.ref.rawValue; });
    }

    ScheduledMediaOperationRunResult ingest(const std::optional<IngestRAWProcessing>& rawProcessing = std::nullopt)
    {
        const IngestPlan plan = ingestPlan({.destination = {destination->id(), fileURLText(library, true)},
                                            .subdirectoryTemplate = QStringLiteral("2024/./Trip/.."),
                                            .collisionPolicy = NameCollisionPolicy::skip,
                                            .rawProcessing = rawProcessing,
                                            .computesSourceFingerprint = true});
        return runWithin(scheduler, ingestRun({.plan = plan,
                                               .source = source,
                                               .items = items,
                                               .destination = destination,
                                               .materializer = materializer,
                                               .maximumRetryCount = 3}));
    }
};

TEST_F(IngestOnDiskTest, CopiesFilesUnderRenderedNamesAndReleasesDownloadsOnce)
{
    ASSERT_EQ(items.size(), 2u);
    const auto result = ingest();
    ASSERT_EQ(result.operationResults.size(), 2u);
    for (const auto& operation : result.operationResults) {
        EXPECT_EQ(operation.status(), MediaOperationStatus::success());
        EXPECT_TRUE(operation.sourceFingerprint());
    }
    const QString folder = library + "/2024/Trip/";
    EXPECT_EQ(readAll(folder + "Trip_001.jpg"), readAll(card + "/IMG_0001.jpg"));
    EXPECT_EQ(readAll(folder + "Trip_002.jpg"), readAll(card + "/IMG_0002.jpg"));
    EXPECT_EQ(materializer->cleanups, 2);
    EXPECT_TRUE(QDir(scratch).isEmpty());

    // The same ingest again finds the names taken and skips both items.
    const auto again = ingest();
    std::vector<QString> skips;
    for (const auto& operation : again.operationResults)
        skips.push_back(operation.status().message());
    std::sort(skips.begin(), skips.end());
    EXPECT_EQ(skips, (std::vector<QString>{"Destination already exists: Trip_001.jpg",
                                           "Destination already exists: Trip_002.jpg"}));
    for (const auto& operation : again.operationResults)
        EXPECT_EQ(operation.status().kind(), MediaOperationStatus::Kind::skipped);
    EXPECT_EQ(materializer->cleanups, 4);
    EXPECT_TRUE(QDir(scratch).isEmpty());
}

TEST_F(IngestOnDiskTest, EmbeddedJPEGsAreWrittenStraightIntoAFolderDestination)
{
    TinyDNGOptions options;
    options.previewJPEG = tinyJPEG(40, 30);
    ASSERT_TRUE(writeFile(card + "/IMG_0003.dng", tinyDNG(options)));
    items = source->loadCullables({});
    std::sort(items.begin(), items.end(),
              [](const Cullable& a, const Cullable& b) { return a.ref.rawValue < b.ref.rawValue; });
    ASSERT_EQ(items.size(), 3u);

    const auto result = ingest(IngestRAWProcessing::embeddedJPEG());
    QHash<QString, QString> statusByItem;
    for (const auto& operation : result.operationResults)
        statusByItem.insert(QUrl(operation.subject().rawValue).fileName(), operation.status().description());
    // Items without a RAW file have no embedded JPEG to give.
    EXPECT_EQ(statusByItem.value("IMG_0001"),
              MediaOperationStatus::skipped(QStringLiteral("No embedded JPEG was found in IMG_0001.")).description());
    EXPECT_EQ(statusByItem.value("IMG_0003"), MediaOperationStatus::success().description());
    const QByteArray written = readAll(library + "/2024/Trip/Trip_003.jpg");
    EXPECT_TRUE(written.startsWith("\xFF\xD8")) << written.left(16).toHex().toStdString();
    EXPECT_FALSE(QFile::exists(library + "/2024/Trip/Trip_003.dng"));
    EXPECT_EQ(materializer->cleanups, 3);
    EXPECT_TRUE(QDir(scratch).isEmpty());
}

} // namespace
} // namespace kestrum::test
