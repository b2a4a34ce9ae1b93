// An ingest from a memory card into a library folder, run through the
// scheduler and the real filesystem endpoints, the way a photographer meets
// it: RAW+JPEG pairs with their sidecars, numbering, collisions, RAW
// processing and damaged files.

#include "Kestrum/operations/MediaOperationRunner.h"
#include "Kestrum/operations/MediaOperationScheduler.h"
#include "Kestrum/workflow/ProcessedImageEncoding.h"
#include "tests/Kestrum/filesystem/WritingEndpointSupport.h"
#include "tests/Kestrum/operations/IngestFixture.h"
#include "tests/Kestrum/operations/SchedulerTestSupport.h"
#include "tests/Kestrum/renditions/TinyDNG.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrum::test {
namespace {

// Every file below `folder`, relative to it, sorted.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QString statusOf(const ScheduledMediaOperationRunResult& result, const QString& itemName)
{
    for (const auto& operation : result.operationResults)
        if (QUrl(operation.subject().rawValue).fileName() == itemName)
            return operation.status().description();
    return QStringLiteral("(no result)");
}

struct IngestFromCardTest : ::testing::Test {
    // The RAW processing makes its folders in the temporary directory: a
    // directory of this test's own, so that they can be counted.
    vantrel::test::ScopedTemporaryDirectory temporary;
    QTemporaryDir dir;
    QString card = dir.path() + "/card/DCIM/100CANON";
    QString library = dir.path() + "/library";
    std::shared_ptr<WritingFilesystemEndpoint> source;
    std::shared_ptr<WritingFilesystemEndpoint> destination;
    MediaOperationScheduler scheduler{MediaOperationRunner::schedulerExecute()};

    IngestFromCardTest()
    {
        QDir().mkpath(card);
        QDir().mkpath(library);
        source = std::make_shared<WritingFilesystemEndpoint>(FilesystemEndpoint::Roots{directRoot(card)}, false);
        destination =
            std::make_shared<WritingFilesystemEndpoint>(FilesystemEndpoint::Roots{directRoot(library)}, false);
    }

    std::vector<Cullable> items() const
    {
        auto loaded = source->loadCullables({});
        std::sort(loaded.begin(), loaded.end(),
                  [](const Cullable& a, const Cullable& b) { return a.ref.rawValue < b.ref.rawValue; });
        return loaded;
    }

    IngestPlan plan() const
    {
        return ingestPlan({.destination = {destination->id(), fileURLText(library, true)},
                           .subdirectoryTemplate = QStringLiteral("Shoot")});
    }

    ScheduledMediaOperationRunResult ingest(IngestPlan settings)
    {
        return runWithin(
            scheduler,
            ingestRun({.plan = std::move(settings), .source = source, .items = items(), .destination = destination}));
    }

    QStringList ingestFolders() const
    {
        return QDir(temporary.path()).entryList({"Vantrel-Ingest-*"}, QDir::Dirs | QDir::Hidden);
    }
};

TEST_F(IngestFromCardTest, PairsAndSidecarsTravelTogetherAndASecondIngestOverwritesNothing)
{
    writeFile(card + "/IMG_0001.DNG", tinyDNG({.previewJPEG = tinyJPEG(40, 30)}));
    writeJPEG(card + "/IMG_0001.JPG", QSize(40, 30));
    writeSidecar(card + "/IMG_0001.xmp", R"(<xmp:Rating>4</xmp:Rating>)");
    writeJPEG(card + "/IMG_0002.JPG", QSize(32, 32));
    const QStringList cardBefore = filesBelow(card);
    ASSERT_EQ(items().size(), 2u);

    const auto first = ingest(plan());
    EXPECT_EQ(statusOf(first, "IMG_0001"), "success");
    EXPECT_EQ(statusOf(first, "IMG_0002"), "success");
    const QString shoot = library + "/Shoot/";
    EXPECT_EQ(readAll(shoot + "Trip_001.DNG"), readAll(card + "/IMG_0001.DNG"));
    EXPECT_EQ(readAll(shoot + "Trip_001.JPG"), readAll(card + "/IMG_0001.JPG"));
    EXPECT_EQ(readAll(shoot + "Trip_002.JPG"), readAll(card + "/IMG_0002.JPG"));
    EXPECT_EQ(exiftoolTag(shoot + "Trip_001.xmp", "XMP:Rating"), "4");

    // Ingesting the card again under the same names keeps the first copies
    // and gives the new ones the next free number, pair and sidecar alike.
    const QByteArray firstSidecar = readAll(shoot + "Trip_001.xmp");
    const auto second = ingest(plan());
    EXPECT_EQ(statusOf(second, "IMG_0001"), "success");
    EXPECT_EQ(statusOf(second, "IMG_0002"), "success");
    const QStringList libraryFiles = filesBelow(library);
    EXPECT_EQ(libraryFiles.size(), 8) << libraryFiles.join(", ").toStdString();
    EXPECT_EQ(readAll(shoot + "Trip_001.xmp"), firstSidecar);
    for (const QString& name : libraryFiles) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(name.startsWith("Shoot/Trip_00"));
    }
    // A DNG and a JPEG of one item keep one base name after renumbering.
    QStringList secondStems;
    for (const QString& name : libraryFiles)
        if (!name.startsWith("Shoot/Trip_001.") && !name.startsWith("Shoot/Trip_002."))
            secondStems << QFileInfo(name).completeBaseName();
    secondStems.removeDuplicates();
    EXPECT_EQ(secondStems.size(), 2) << secondStems.join(", ").toStdString();

    // The card is read, never changed.
    EXPECT_EQ(filesBelow(card), cardBefore);
    EXPECT_TRUE(ingestFolders().isEmpty());
}

TEST_F(IngestFromCardTest, EmbeddedJPEGIsTheLargestPreviewAndKeepsTheCamerasOrientation)
{
    // A portrait shot: the camera stored its pixels sideways and says so in
    // the RAW file's Orientation; its previews carry no EXIF of their own.
    writeFile(card + "/IMG_0003.DNG", tinyDNG({.previewJPEG = tinyJPEG(16, 12, Qt::blue),
                                               .orientation = 6,
                                               .subIFDPreviewJPEG = tinyJPEG(120, 90, Qt::green)}));
    writeJPEG(card + "/IMG_0003.JPG", QSize(60, 45));
    writeSidecar(card + "/IMG_0003.xmp", R"(<xmp:Rating>3</xmp:Rating>)");
    // A preview that names its own orientation keeps it.
    const QString ownPreview = dir.path() + "/own.jpg";
    writeFile(ownPreview, tinyJPEG(80, 60));
    stampWithExifTool(ownPreview, {"-Orientation#=8"});
    writeFile(card + "/IMG_0005.DNG", tinyDNG({.orientation = 6, .subIFDPreviewJPEG = readAll(ownPreview)}));
    ASSERT_EQ(items().size(), 2u);

    const auto result = ingest([&] {
        auto settings = plan();
        settings.rawProcessing = IngestRAWProcessing::embeddedJPEG();
        return settings;
    }());
    ASSERT_EQ(statusOf(result, "IMG_0003"), "success");
    ASSERT_EQ(statusOf(result, "IMG_0005"), "success");
    const QString written = library + "/Shoot/Trip_001.jpg";
    // Only the RAW file's preview is taken: the camera's JPEG beside it stays behind.
    EXPECT_EQ(filesBelow(library), (QStringList{"Shoot/Trip_001.jpg", "Shoot/Trip_001.xmp", "Shoot/Trip_002.jpg"}));
    EXPECT_EQ(exiftoolTag(library + "/Shoot/Trip_002.jpg", "EXIF:Orientation#"), "8");
    EXPECT_EQ(exiftoolTag(written, "File:ImageWidth"), "120");
    EXPECT_EQ(exiftoolTag(written, "EXIF:Orientation#"), "6");
    QImageReader reader(written);
    reader.setAutoTransform(true);
    EXPECT_EQ(reader.read().size(), QSize(90, 120));
    EXPECT_EQ(exiftoolTag(written, "EXIF:DateTimeOriginal"), "2024:05:06 14:03:22");
    // The RAW file's rating goes with the JPEG made from it.
    EXPECT_EQ(exiftoolTag(library + "/Shoot/Trip_001.xmp", "XMP:Rating"), "3");
    EXPECT_TRUE(ingestFolders().isEmpty());
}

TEST_F(IngestFromCardTest, DamagedRAWFilesEndWithAReasonAndLeaveNothingBehind)
{
    const QByteArray whole = tinyDNG({.previewJPEG = tinyJPEG(40, 30)});
    writeFile(card + "/CUT.DNG", whole.left(40));
    writeFile(card + "/EMPTY.CR2", QByteArray());
    writeFile(card + "/LIAR.NEF", tinyJPEG(20, 20));
    writeFile(card + "/TEXT.ARW", "this is not a photograph");
    // Directories that claim a 65000 x 65000 image over a few kilobytes.
    QByteArray huge = tinyDNG();
    for (const auto& [tag, from] : {std::pair<uint16_t, uint32_t>{256, 48}, {257, 32}, {278, 32}}) {
        const QByteArray entry = TinyTIFFWriter::u16(tag) + TinyTIFFWriter::u16(4) + TinyTIFFWriter::u32(1);
        const qsizetype at = huge.indexOf(entry + TinyTIFFWriter::u32(from));
        ASSERT_GE(at, 0);
        huge.replace(at + entry.size(), 4, TinyTIFFWriter::u32(65000));
    }
    writeFile(card + "/HUGE.DNG", huge);
    ASSERT_EQ(items().size(), 5u);

    struct Case {
        const char* name;
        IngestRAWProcessing processing;
    };
    const Case cases[] = {
        {"embedded JPEG", IngestRAWProcessing::embeddedJPEG()},
        {"conversion",
         IngestRAWProcessing::convert(IngestRAWConversionResolution::full(),
                                      ProcessedImageEncoding{ProcessedImageFormat::jpeg, 0.8, ColorSpaceOption::sRGB})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = plan();
        settings.rawProcessing = c.processing;
        const auto result = ingest(settings);
        ASSERT_EQ(result.operationResults.size(), 5u);
        for (const auto& operation : result.operationResults) {
            const QString name = QUrl(operation.subject().rawValue).fileName();
            SCOPED_TRACE(name.toStdString());
            // Files whose details cannot be read fail before anything is
            // made; the others end with a reason that names the file.
            EXPECT_NE(operation.status().kind(), MediaOperationStatus::Kind::success);
            const QString reason = operation.status().message();
            EXPECT_TRUE(reason == "Failed to read details" || reason.contains(name + '.')) << reason.toStdString();
        }
        EXPECT_TRUE(ingestFolders().isEmpty());
        // Nothing half-made in the library, no staging folder left.
        EXPECT_EQ(filesBelow(library), QStringList());
        EXPECT_EQ(QDir(library + "/Shoot").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
    EXPECT_EQ(filesBelow(card).size(), 5);
}

TEST_F(IngestFromCardTest, ConvertedRAWFilesReplaceThePairAndTheTemporariesGo)
{
    // A portrait: stored sideways, turned by its Orientation.
    writeFile(card + "/IMG_0004.DNG", tinyDNG({.width = 96, .height = 64, .orientation = 6}));
    writeJPEG(card + "/IMG_0004.JPG", QSize(96, 64));
    writeSidecar(card + "/IMG_0004.xmp", R"(<xmp:Rating>5</xmp:Rating>)");

    auto settings = plan();
    settings.rawProcessing =
        IngestRAWProcessing::convert(IngestRAWConversionResolution::maximumLongEdge(48),
                                     ProcessedImageEncoding{ProcessedImageFormat::jpeg, 0.9, ColorSpaceOption::sRGB});
    const auto result = ingest(settings);
    ASSERT_EQ(statusOf(result, "IMG_0004"), "success");
    EXPECT_EQ(filesBelow(library), (QStringList{"Shoot/Trip_001.jpg", "Shoot/Trip_001.xmp"}));
    EXPECT_EQ(exiftoolTag(library + "/Shoot/Trip_001.xmp", "XMP:Rating"), "5");
    QImageReader reader(library + "/Shoot/Trip_001.jpg");
    reader.setAutoTransform(true);
    EXPECT_EQ(reader.read().size(), QSize(32, 48));
    EXPECT_EQ(exiftoolTag(library + "/Shoot/Trip_001.jpg", "EXIF:DateTimeOriginal"), "2024:05:06 14:03:22");
    EXPECT_TRUE(ingestFolders().isEmpty());
}

TEST_F(IngestFromCardTest, ItemsRenderedToOneNameAllArriveUnderNamesOfTheirOwn)
{
    // Items of one card handled side by side, every one named "Shoot": none
    // may replace another.
    const int count = 8;
    for (int i = 0; i < count; ++i) {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(QColor(i * 30, 100, 200 - i * 20));
        ASSERT_TRUE(image.save(card + QStringLiteral("/IMG_%1.JPG").arg(i + 1, 4, 10, QLatin1Char('0')), "JPEG"));
    }
    auto settings = plan();
    settings.filenameTemplate = QStringLiteral("Shoot");
    settings.subdirectoryTemplate = std::nullopt;
    const auto result = ingest(settings);
    ASSERT_EQ(result.operationResults.size(), size_t(count));
    for (const auto& operation : result.operationResults)
        EXPECT_EQ(operation.status(), MediaOperationStatus::success())
            << operation.status().description().toStdString();

    const QStringList arrived = filesBelow(library);
    EXPECT_EQ(arrived.size(), count) << arrived.join(", ").toStdString();
    QSet<QByteArray> contents;
    for (const QString& name : arrived)
        contents.insert(readAll(library + '/' + name));
    QSet<QByteArray> originals;
    for (const QString& name : filesBelow(card))
        originals.insert(readAll(card + '/' + name));
    EXPECT_EQ(contents, originals);
}

TEST_F(IngestFromCardTest, FoldersAndNamesWithSpacesAccentsAndSignsComeThrough)
{
    // A card folder and file names a person types.
    card = dir.path() + QStringLiteral("/Reise Süd #1/100% Fotos");
    QDir().mkpath(card);
    source = std::make_shared<WritingFilesystemEndpoint>(FilesystemEndpoint::Roots{directRoot(card)}, false);
    writeFile(card + QStringLiteral("/Café à l'eau.DNG"), tinyDNG({.previewJPEG = tinyJPEG(40, 30)}));
    ASSERT_EQ(items().size(), 1u);

    struct Case {
        const char* name;
        std::optional<IngestRAWProcessing> processing;
        QString expected;
    };
    const Case cases[] = {
        {"as it is", std::nullopt, QStringLiteral("Café à l'eau.DNG")},
        {"embedded JPEG", IngestRAWProcessing::embeddedJPEG(), QStringLiteral("Café à l'eau.jpg")},
        {"conversion",
         IngestRAWProcessing::convert(IngestRAWConversionResolution::maximumLongEdge(32),
                                      ProcessedImageEncoding{ProcessedImageFormat::jpeg, 0.8, ColorSpaceOption::sRGB}),
         QStringLiteral("Café à l'eau.jpg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(library).removeRecursively();
        QDir().mkpath(library);
        auto settings = plan();
        settings.filenameTemplate = QStringLiteral("{FileName}");
        settings.subdirectoryTemplate = QStringLiteral("Süd #1");
        settings.rawProcessing = c.processing;
        const auto result = ingest(settings);
        ASSERT_EQ(result.operationResults.size(), 1u);
        EXPECT_EQ(result.operationResults.front().status(), MediaOperationStatus::success())
            << result.operationResults.front().status().description().toStdString();
        EXPECT_EQ(filesBelow(library), QStringList{QStringLiteral("Süd #1/") + c.expected});
        EXPECT_TRUE(ingestFolders().isEmpty());
    }
}

TEST_F(IngestFromCardTest, AWorkFolderThatCannotBeMadeSkipsTheItemWithTheSystemsReason)
{
    writeFile(card + "/IMG_0006.DNG", tinyDNG({.previewJPEG = tinyJPEG(40, 30)}));
    // The temporary directory is a file: no folder can be made in it.
    const QString notAFolder = temporary.path() + "/not-a-folder";
    writeFile(notAFolder, "x");
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    auto settings = plan();
    settings.rawProcessing =
        IngestRAWProcessing::convert(IngestRAWConversionResolution::maximumLongEdge(32),
                                     ProcessedImageEncoding{ProcessedImageFormat::jpeg, 0.8, ColorSpaceOption::sRGB});
    const auto result = ingest(settings);
    qputenv("TMPDIR", previous);

    EXPECT_EQ(statusOf(result, "IMG_0006"), MediaOperationStatus::skipped("Not a directory").description());
    EXPECT_EQ(filesBelow(library), QStringList());
}

} // namespace
} // namespace kestrum::test
