#include "../metadata/MetadataFilePeers.h"
#include "../renditions/TinyDNG.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/operations/IngestRAWConversionResolution.h"
#include "Kestrum/operations/MaterializedIngestItem.h"
#include "Kestrum/operations/MediaOperationRunner.h"
#include "Kestrum/workflow/ProcessedImageEncoding.h"
#include "tests/Kestrum/workflow/FailureText.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrum;
using kestrum::test::failureText;
using vantrel::test::ScopedTemporaryDirectory;
using vantrel::test::TempFolder;

namespace {

QStringList ingestFolders(const ScopedTemporaryDirectory& temporary)
{
    return QDir(temporary.path()).entryList({QStringLiteral("Vantrel-Ingest-*")}, QDir::Dirs | QDir::Hidden);
}

MediaAsset cardAsset(const QString& path, MediaAssetKind kind, std::optional<QString> extension)
{
    return MediaAsset(MediaAssetRef{MediaEndpointID{"card"}, QUrl::fromLocalFile(path).toString()}, kind, std::nullopt,
                      extension);
}

// An item IMG_0001 of a RAW file (DNG content, named .CR3 as a camera would),
// a JPEG and an XMP sidecar in `source`, materialized in place.
struct SourceItem {
    Cullable cullable;
    MaterializedIngestItem materialized;
    std::shared_ptr<int> cleanups = std::make_shared<int>(0);
};

SourceItem sourceItem(const TempFolder& source, bool withPreview = true)
{
    const QString base = source.filePath("IMG_0001");
    test::writeFile(base + ".CR3",
                    test::tinyDNG({.previewJPEG = withPreview ? std::optional(test::tinyJPEG(40, 30)) : std::nullopt}));
    test::writeFile(base + ".JPG", test::tinyJPEG(8, 8, Qt::blue));
    test::writeFile(base + ".xmp", "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
    SourceItem item;
    item.cullable = Cullable{CullableRef{MediaEndpointID{"card"}, QUrl::fromLocalFile(base + ".CR3").toString()},
                             QStringLiteral("IMG_0001"),
                             {cardAsset(base + ".JPG", MediaAssetKind::processed, "JPG"),
                              cardAsset(base + ".CR3", MediaAssetKind::raw, "CR3"),
                              cardAsset(base + ".xmp", MediaAssetKind::xmp, "xmp")}};
    item.materialized.localBaseURL = QUrl::fromLocalFile(base);
    item.materialized.cleanup = [count = item.cleanups] { ++*count; };
    return item;
}

ProcessedImageEncoding encoding(ProcessedImageFormat format = ProcessedImageFormat::jpeg, double quality = 0.8)
{
    return ProcessedImageEncoding{format, quality, ColorSpaceOption::sRGB};
}

const auto longEdge = IngestRAWConversionResolution::maximumLongEdge;

} // namespace

TEST(IngestRAWProcessing, EmbeddedJPEGInAFolderOfItsOwnRemovedByTheCleanup)
{
    const ScopedTemporaryDirectory temporary;
    const TempFolder source;
    const SourceItem item = sourceItem(source);

    const MaterializedIngestItem produced =
        MediaOperationRunner::extractIngestEmbeddedJPEG(item.materialized, item.cullable, std::nullopt, false, {});

    const QStringList folders = ingestFolders(temporary);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(QRegularExpression("^Vantrel-Ingest-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
                    .match(folders.first())
                    .hasMatch())
        << folders.first().toStdString();
    const QString folder = temporary.path() + u'/' + folders.first();
    EXPECT_EQ(produced.localBaseURL, QUrl::fromLocalFile(folder + "/IMG_0001"));
    EXPECT_FALSE(produced.localAssetURLs.has_value());
    // Only the RAW file was read: the JPEG beside it and the sidecar stay behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"IMG_0001.jpg"});
    EXPECT_EQ(vantrel::test::exifToolTags(folder + "/IMG_0001.jpg").value("EXIF:DateTimeOriginal").toString(),
              "2024:05:06 14:03:22");

    ASSERT_TRUE(produced.cleanup);
    produced.cleanup();
    EXPECT_TRUE(ingestFolders(temporary).isEmpty());
    EXPECT_EQ(*item.cleanups, 1);
    EXPECT_TRUE(QFile::exists(source.filePath("IMG_0001.CR3")));
}

TEST(IngestRAWProcessing, SidecarTravelsOnlyTowardsThePhotosLibrary)
{
    const ScopedTemporaryDirectory temporary;
    const TempFolder source;
    const SourceItem item = sourceItem(source);
    for (const bool photos : {true, false}) {
        SCOPED_TRACE(photos ? "photos" : "folder");
        const std::vector<MaterializedIngestItem> produced{
            MediaOperationRunner::extractIngestEmbeddedJPEG(item.materialized, item.cullable, std::nullopt, photos, {}),
            MediaOperationRunner::convertIngestRAW(item.materialized, item.cullable, longEdge(16), encoding(), photos,
                                                   {})};
        for (const auto& result : produced) {
            const QString base = result.localBaseURL.toLocalFile();
            EXPECT_TRUE(QFile::exists(base + ".jpg"));
            EXPECT_EQ(QFile::exists(base + ".xmp"), photos);
            result.cleanup();
        }
    }
    EXPECT_TRUE(ingestFolders(temporary).isEmpty());
    EXPECT_EQ(*item.cleanups, 4);
}

TEST(IngestRAWProcessing, ItemsWithoutAUsableRAWFile)
{
    const ScopedTemporaryDirectory temporary;
    const TempFolder source;
    const SourceItem item = sourceItem(source);
    const QString base = source.filePath("IMG_0001");
    struct Case {
        const char* name;
        std::vector<MediaAsset> assets;
    };
    const Case cases[] = {
        {"processed only", {cardAsset(base + ".JPG", MediaAssetKind::processed, "JPG")}},
        // The first RAW asset decides, even when a later one has an extension.
        {"first raw without extension",
         {cardAsset(base, MediaAssetKind::raw, std::nullopt), cardAsset(base + ".CR3", MediaAssetKind::raw, "CR3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cullable cullable = item.cullable;
        cullable.assets = c.assets;
        EXPECT_EQ(failureText([&] {
                      MediaOperationRunner::extractIngestEmbeddedJPEG(item.materialized, cullable, std::nullopt, false,
                                                                      {});
                  }),
                  "No embedded JPEG was found in IMG_0001.");
        EXPECT_EQ(failureText([&] {
                      MediaOperationRunner::convertIngestRAW(item.materialized, cullable, longEdge(16), encoding(),
                                                             false, {});
                  }),
                  "Image processing failed: Ingest RAW conversion requires a RAW source");
    }

    const SourceItem withoutPreview = sourceItem(source, false);
    EXPECT_EQ(failureText([&] {
                  MediaOperationRunner::extractIngestEmbeddedJPEG(withoutPreview.materialized, withoutPreview.cullable,
                                                                  std::nullopt, false, {});
              }),
              "No embedded JPEG was found in IMG_0001.CR3.");
    EXPECT_TRUE(ingestFolders(temporary).isEmpty());
    EXPECT_EQ(*item.cleanups, 0);
}

TEST(IngestRAWProcessing, ConversionSettingsAreCheckedInOrder)
{
    const ScopedTemporaryDirectory temporary;
    const TempFolder source;
    const SourceItem item = sourceItem(source);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString qualityText = "Image processing failed: Ingest RAW conversion quality must be between zero and one";
    const QString edgeText = "Image processing failed: Ingest RAW conversion resolution must be greater than zero";
    struct Case {
        const char* name;
        double quality;
        IngestRAWConversionResolution resolution;
        QString expected; // empty: accepted
    };
    const Case cases[] = {
        {"quality 0", 0.0, longEdge(16), {}},
        {"quality 1", 1.0, longEdge(16), {}},
        {"edge 1", 0.5, longEdge(1), {}},
        {"full", 0.5, IngestRAWConversionResolution::full(), {}},
        {"quality 1.5", 1.5, longEdge(16), qualityText},
        {"quality -0.1", -0.1, longEdge(16), qualityText},
        {"quality NaN", nan, longEdge(16), qualityText},
        {"edge 0", 0.5, longEdge(0), edgeText},
        {"edge -5", 0.5, longEdge(-5), edgeText},
        {"both bad", 2.0, longEdge(0), qualityText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<MaterializedIngestItem> produced;
        const QString text = failureText([&] {
            produced = MediaOperationRunner::convertIngestRAW(
                item.materialized, item.cullable, c.resolution,
                ProcessedImageEncoding{ProcessedImageFormat::jpeg, c.quality, ColorSpaceOption::adobeRGB}, false, {});
        });
        if (c.expected.isEmpty()) {
            ASSERT_EQ(text, "no error");
            EXPECT_TRUE(QImage(produced->localBaseURL.toLocalFile() + ".jpg").width() >= 1);
            produced->cleanup();
        } else {
            EXPECT_EQ(text, c.expected);
        }
        EXPECT_TRUE(ingestFolders(temporary).isEmpty());
    }

    // A RAW asset whose extension is not a RAW extension.
    Cullable tiff = item.cullable;
    tiff.assets = {cardAsset(source.filePath("IMG_0001.JPG"), MediaAssetKind::raw, "JPG")};
    EXPECT_EQ(failureText([&] {
                  MediaOperationRunner::convertIngestRAW(item.materialized, tiff, longEdge(16), encoding(), false, {});
              }),
              "Unsupported image processing: Ingest RAW conversion requires a RAW source");
    EXPECT_TRUE(ingestFolders(temporary).isEmpty());
}

TEST(IngestRAWProcessing, ConversionWritesTheChosenFormatWithTheRAWProperties)
{
    const ScopedTemporaryDirectory temporary;
    const TempFolder source;
    const SourceItem item = sourceItem(source);
    struct Case {
        ProcessedImageFormat format;
        ColorSpaceOption colorSpace;
        const char* extension;
        const char* fileType;
        const char* profile; // a word of the embedded profile's description
    };
    const Case cases[] = {
        {ProcessedImageFormat::jpeg, ColorSpaceOption::sRGB, "jpg", "JPEG", "sRGB"},
        {ProcessedImageFormat::heif, ColorSpaceOption::sRGB, "heic", "HEIC", "sRGB"},
        {ProcessedImageFormat::jpeg, ColorSpaceOption::displayP3, "jpg", "JPEG", "P3"},
        {ProcessedImageFormat::jpeg, ColorSpaceOption::adobeRGB, "jpg", "JPEG", "Adobe"},
        {ProcessedImageFormat::heif, ColorSpaceOption::displayP3, "heic", "HEIC", "P3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " " + c.profile);
        const MaterializedIngestItem produced =
            MediaOperationRunner::convertIngestRAW(item.materialized, item.cullable, longEdge(24),
                                                   ProcessedImageEncoding{c.format, 0.8, c.colorSpace}, false, {});
        const QString file = produced.localBaseURL.toLocalFile() + u'.' + c.extension;
        const QJsonObject tags = vantrel::test::exifToolTags(file);
        EXPECT_EQ(tags.value("File:FileType").toString(), c.fileType);
        EXPECT_EQ(tags.value("EXIF:Model").toString(), "Test Camera");
        EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 1);
        EXPECT_EQ(tags.value("EXIF:ExifImageWidth").toInt(), 24);
        EXPECT_TRUE(tags.value("ICC_Profile:ProfileDescription").toString().contains(c.profile))
            << tags.value("ICC_Profile:ProfileDescription").toString().toStdString();
        EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files).size(), 1);
        produced.cleanup();
    }
    EXPECT_TRUE(ingestFolders(temporary).isEmpty());
}

TEST(IngestRAWProcessing, CleanupAfterTheFolderVanishedAndCancellation)
{
    const ScopedTemporaryDirectory temporary;
    const TempFolder source;
    const SourceItem item = sourceItem(source);

    const MaterializedIngestItem produced =
        MediaOperationRunner::extractIngestEmbeddedJPEG(item.materialized, item.cullable, std::nullopt, false, {});
    QDir(QFileInfo(produced.localBaseURL.toLocalFile()).absolutePath()).removeRecursively();
    produced.cleanup();
    EXPECT_EQ(*item.cleanups, 1);

    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(MediaOperationRunner::convertIngestRAW(item.materialized, item.cullable, longEdge(16), encoding(),
                                                        false, stop.get_token()),
                 CancellationError);
    EXPECT_TRUE(ingestFolders(temporary).isEmpty());
    EXPECT_EQ(*item.cleanups, 1);
}

TEST(IngestRAWProcessing, ProducerWritesBesideTheGivenBase)
{
    const TempFolder source;
    const SourceItem item = sourceItem(source);
    const TempFolder staging;
    const CaptureTimestamp when{QDateTime(QDate(2022, 2, 3), QTime(4, 5, 6), QTimeZone::utc()),
                                QStringLiteral("+00:00")};
    MediaOperationRunner::embeddedJPEGProducer(QUrl::fromLocalFile(source.filePath("IMG_0001.CR3")), when,
                                               {})(staging.filePath("output"));
    EXPECT_EQ(QDir(staging.path()).entryList(QDir::Files), QStringList{"output.jpg"});
    EXPECT_EQ(vantrel::test::exifToolTags(staging.filePath("output.jpg")).value("EXIF:DateTimeOriginal").toString(),
              "2022:02:03 04:05:06");

    std::stop_source stop;
    stop.request_stop();
    const auto cancelled = MediaOperationRunner::embeddedJPEGProducer(
        QUrl::fromLocalFile(source.filePath("IMG_0001.CR3")), std::nullopt, stop.get_token());
    EXPECT_THROW(cancelled(staging.filePath("other")), CancellationError);
    EXPECT_FALSE(QFile::exists(staging.filePath("other.jpg")));
}
