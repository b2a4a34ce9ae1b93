#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditions/RawDecodingPreference.h"

#include "../renditions/TinyDNG.h"
#include "FilesystemTestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

namespace kestrum {
namespace {

using test::ReadingFilesystemEndpoint;

class FilesystemEndpointDetails : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    ReadingFilesystemEndpoint endpoint() const
    {
        return ReadingFilesystemEndpoint({test::directRoot(dir.path())}, false);
    }
    CullableRef item(const ReadingFilesystemEndpoint& endpoint, const QString& stem) const
    {
        return CullableRef{endpoint.id(), fileURLText(path(stem))};
    }
};

TEST_F(FilesystemEndpointDetails, TheSidecarWinsTheMergeAndReplacesArraysWhole)
{
    const QString jpeg = test::writeJPEG(path("IMG.JPG"));
    test::stampWithExifTool(jpeg, {"-XMP-xmp:Rating=2", "-XMP-dc:Subject=alpha", "-XMP-dc:Subject=beta",
                                   "-XMP-dc:Title=Embedded title", "-EXIF:DateTimeOriginal=2020:01:02 03:04:05",
                                   "-EXIF:Make=Kestrel"});
    const QString sidecar = test::writeSidecar(path("IMG.xmp"), R"(<xmp:Rating>5</xmp:Rating>
<dc:subject><rdf:Bag><rdf:li>gamma</rdf:li></rdf:Bag></dc:subject>)");
    auto endpoint = this->endpoint();
    const std::optional<CullableDetails> details =
        endpoint.loadDetails(item(endpoint, "IMG"), ImageAssetPreference::rawThenProcessed, {});
    ASSERT_TRUE(details && details->metadata);
    const XMPPayload& payload = details->metadata->payload;
    EXPECT_EQ(payload.workflow.rating, 5);
    EXPECT_EQ(payload.iptcCore.keywords, (std::vector<QString>{"gamma"}));
    ASSERT_TRUE(payload.iptcCore.title);
    EXPECT_EQ(payload.iptcCore.title->defaultValue, "Embedded title");
    EXPECT_EQ(details->metadata->layers,
              (std::vector<XMPMetadataLayer>{{XMPMetadataSource::embedded(endpoint.assetRef(jpeg))},
                                             {XMPMetadataSource::sidecar(endpoint.assetRef(sidecar))}}));
    ASSERT_TRUE(details->exif);
    EXPECT_EQ(details->exif->ref, endpoint.assetRef(jpeg));
    EXPECT_EQ(details->exif->data.make, "Kestrel");
    EXPECT_EQ(details->exif->data.imageWidth, 64);
    EXPECT_FALSE(details->rawEXIF);
    EXPECT_FALSE(details->video);
}

TEST_F(FilesystemEndpointDetails, AHEIFFilesEXIFAndXMPAreReadWhereverTheFileKeepsThem)
{
    // The HEIF encoder and ExifTool (and the applications built on them)
    // store a HEIF file's EXIF and XMP items where the metadata library
    // does not look for them.
    if (QStandardPaths::findExecutable("heif-enc").isEmpty())
        GTEST_SKIP() << "no HEIF encoder here";
    const QString jpeg = test::writeJPEG(path("source.jpg"), QSize(64, 48));
    test::stampWithExifTool(jpeg, {"-EXIF:Make=Kestrel", "-EXIF:DateTimeOriginal=2021:03:04 05:06:07"});
    const QString heic = path("IMG.HEIC");
    ASSERT_EQ(QProcess::execute("heif-enc", {"-q", "50", "-o", heic, jpeg}), 0);
    QFile::remove(jpeg);
    test::stampWithExifTool(heic, {"-XMP-xmp:Rating=4", "-XMP-dc:Subject=harbour"});

    auto endpoint = this->endpoint();
    const CullableRef ref = item(endpoint, "IMG");
    const std::optional<CullableDetails> details =
        endpoint.loadDetails(ref, ImageAssetPreference::processedThenRaw, {});
    ASSERT_TRUE(details && details->metadata);
    EXPECT_EQ(details->metadata->payload.workflow.rating, 4);
    EXPECT_EQ(details->metadata->payload.iptcCore.keywords, (std::vector<QString>{"harbour"}));
    EXPECT_EQ(details->metadata->layers,
              (std::vector<XMPMetadataLayer>{{XMPMetadataSource::embedded(endpoint.assetRef(heic))}}));
    ASSERT_TRUE(details->exif);
    EXPECT_EQ(details->exif->ref, endpoint.assetRef(heic));
    EXPECT_EQ(details->exif->data.make, "Kestrel");
    EXPECT_TRUE(details->exif->data.dateTimeOriginal);
    EXPECT_EQ(details->exif->data.imageWidth, 64);
    EXPECT_EQ(details->exif->data.imageHeight, 48);

    // The display rendition reports the size the EXIF item records.
    const auto display = endpoint.loadImages(
        ImageReadRequest{ref, ImageRenditionTarget::display(32),
                         ImageRenditionPreferences{ImageAssetPreference::processedThenRaw,
                                                   RawDecodingPreference::embeddedPreview(),
                                                   EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                                   ProcessedImageDecodingPreference::fullImage, true}},
        {});
    ASSERT_TRUE(display);
    EXPECT_EQ(display->image.size(), QSize(32, 24));
    EXPECT_EQ(display->sourcePixelSize, QSizeF(64, 48));

    const auto lightweight = endpoint.loadLightweightDetails({ref}, {});
    ASSERT_TRUE(lightweight.valuesByRef().contains(ref));
    const CullableDetails& light = lightweight.valuesByRef().at(ref);
    ASSERT_TRUE(light.metadata);
    EXPECT_EQ(light.metadata->payload.workflow.rating, 4);
}

TEST_F(FilesystemEndpointDetails, SidecarCorrectionsChangeTheMainEXIFOnly)
{
    const QString jpeg = test::writeJPEG(path("IMG.JPG"));
    test::stampWithExifTool(jpeg, {"-EXIF:DateTimeOriginal=2020:01:02 03:04:05", "-EXIF:OffsetTimeOriginal=+00:00",
                                   "-XMP-exif:DateTimeOriginal=2019-05-05T05:05:05Z"});
    auto endpoint = this->endpoint();
    // A correction only the embedded XMP records does not count.
    auto details = endpoint.loadDetails(item(endpoint, "IMG"), ImageAssetPreference::processedThenRaw, {});
    ASSERT_TRUE(details && details->exif);
    EXPECT_EQ(details->exif->data.dateTimeOriginal, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));

    test::writeSidecar(path("IMG.xmp"), "<exif:DateTimeOriginal>2021-02-03T04:05:06Z</exif:DateTimeOriginal>");
    endpoint.assetURLIndex()->replaceAll({});
    details = endpoint.loadDetails(item(endpoint, "IMG"), ImageAssetPreference::processedThenRaw, {});
    ASSERT_TRUE(details && details->exif);
    EXPECT_EQ(details->exif->ref, endpoint.assetRef(jpeg));
    EXPECT_EQ(details->exif->data.dateTimeOriginal, QDateTime(QDate(2021, 2, 3), QTime(4, 5, 6), Qt::UTC));
}

TEST_F(FilesystemEndpointDetails, ARAWAndJPEGPairTakesItsEXIFFromTheMainFileAndTheRAWFile)
{
    // The tiny DNG records 2024-05-06 14:03:22 +02:00; the JPEG another date
    // and camera.
    const QString raw = path("IMG.DNG");
    ASSERT_TRUE(test::writeFile(raw, test::tinyDNG({.width = 64, .height = 48, .fill = QColor(Qt::gray)})));
    const QString jpeg = test::writeJPEG(path("IMG.JPG"), QSize(32, 24));
    test::stampWithExifTool(
        jpeg, {"-EXIF:Make=Kestrel", "-EXIF:DateTimeOriginal=2020:01:02 03:04:05", "-EXIF:OffsetTimeOriginal=+00:00"});
    const QDateTime rawDate(QDate(2024, 5, 6), QTime(12, 3, 22), Qt::UTC);
    auto endpoint = this->endpoint();
    const CullableRef ref = item(endpoint, "IMG");

    // RAW first: the RAW file is the main file, and its EXIF is not read twice.
    auto details = endpoint.loadDetails(ref, ImageAssetPreference::rawThenProcessed, {});
    ASSERT_TRUE(details && details->exif && details->rawEXIF);
    EXPECT_EQ(details->exif->ref, endpoint.assetRef(raw));
    EXPECT_EQ(details->exif->data.dateTimeOriginal, rawDate);
    EXPECT_EQ(details->rawEXIF, details->exif);

    // Processed first: the JPEG is the main file; the RAW file still gives the RAW EXIF.
    details = endpoint.loadDetails(ref, ImageAssetPreference::processedThenRaw, {});
    ASSERT_TRUE(details && details->exif && details->rawEXIF);
    EXPECT_EQ(details->exif->ref, endpoint.assetRef(jpeg));
    EXPECT_EQ(details->exif->data.make, "Kestrel");
    EXPECT_EQ(details->rawEXIF->ref, endpoint.assetRef(raw));
    EXPECT_EQ(details->rawEXIF->data.dateTimeOriginal, rawDate);

    // A sidecar's correction changes the main EXIF, not what the RAW file records.
    test::writeSidecar(path("IMG.xmp"), "<exif:DateTimeOriginal>2021-02-03T04:05:06Z</exif:DateTimeOriginal>");
    endpoint.assetURLIndex()->replaceAll({});
    details = endpoint.loadDetails(ref, ImageAssetPreference::rawThenProcessed, {});
    ASSERT_TRUE(details && details->exif && details->rawEXIF);
    EXPECT_EQ(details->exif->ref, endpoint.assetRef(raw));
    EXPECT_EQ(details->exif->data.dateTimeOriginal, QDateTime(QDate(2021, 2, 3), QTime(4, 5, 6), Qt::UTC));
    EXPECT_EQ(details->rawEXIF->data.dateTimeOriginal, rawDate);
}

TEST_F(FilesystemEndpointDetails, UnreadableFilesAndMissingCandidates)
{
    const QByteArray garbage("not an image at all");
    const QString goodSidecar = "<xmp:Rating>3</xmp:Rating>";
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> files; // empty bytes: a real JPEG
        const char* sidecarName;
        QString sidecarBody;
        ImageAssetPreference preference;
        enum { unreadable, none, fromSidecar, fromImage } outcome;
    } cases[] = {
        {"a broken sidecar fails a fine image",
         {{"A.JPG", {}}},
         "A.xmp",
         "<broken",
         ImageAssetPreference::rawThenProcessed,
         Case::unreadable},
        {"an image that does not open, without sidecar",
         {{"A.JPG", garbage}},
         nullptr,
         {},
         ImageAssetPreference::rawThenProcessed,
         Case::unreadable},
        {"an image that does not open, with a sidecar",
         {{"A.JPG", garbage}},
         "A.xmp",
         goodSidecar,
         ImageAssetPreference::rawThenProcessed,
         Case::fromSidecar},
        {"no candidates for rawOnly", {{"A.JPG", {}}}, nullptr, {}, ImageAssetPreference::rawOnly, Case::none},
        {"a video that cannot be read, alone",
         {{"A.MOV", garbage}},
         nullptr,
         {},
         ImageAssetPreference::rawThenProcessed,
         Case::unreadable},
        {"a video that cannot be read, beside a photo",
         {{"A.JPG", {}}, {"A.MOV", garbage}},
         nullptr,
         {},
         ImageAssetPreference::rawThenProcessed,
         Case::fromImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        for (const auto& [name, bytes] : c.files) {
            if (bytes.isEmpty())
                test::writeJPEG(folder.path() + "/" + name);
            else
                test::touch(folder.path() + "/" + name, bytes);
        }
        if (c.sidecarName)
            test::writeSidecar(folder.path() + "/" + c.sidecarName, c.sidecarBody);
        ReadingFilesystemEndpoint endpoint({test::directRoot(folder.path())}, false);
        const CullableRef ref{endpoint.id(), fileURLText(folder.path() + "/A")};
        if (c.outcome == Case::unreadable) {
            EXPECT_THROW(
                {
                    try {
                        endpoint.loadDetails(ref, c.preference, {});
                    } catch (const MediaEndpointReadError& error) {
                        EXPECT_EQ(error, MediaEndpointReadError::unreadable());
                        throw;
                    }
                },
                MediaEndpointReadError);
            continue;
        }
        const auto details = endpoint.loadDetails(ref, c.preference, {});
        switch (c.outcome) {
        case Case::none:
            EXPECT_FALSE(details);
            break;
        case Case::fromSidecar:
            ASSERT_TRUE(details && details->metadata);
            EXPECT_EQ(details->metadata->payload.workflow.rating, 3);
            EXPECT_EQ(details->metadata->layers.size(), 1u);
            EXPECT_FALSE(details->exif);
            break;
        case Case::fromImage:
            ASSERT_TRUE(details && details->exif);
            EXPECT_FALSE(details->video);
            break;
        default:
            break;
        }
    }
}

TEST_F(FilesystemEndpointDetails, SidecarsAndCandidatesFollowTheirOrders)
{
    EXPECT_EQ(FilesystemEndpoint::sidecarURL({"/F/IMG.xmp", "/F/IMG.CR3.xmp", "/F/IMG.JPG"}), "/F/IMG.CR3.xmp");
    EXPECT_EQ(FilesystemEndpoint::sidecarURL({"/F/IMG.JPG"}), std::nullopt);
    const QStringList files{"/F/IMG.JPG", "/F/IMG.xmp", "/F/IMG.CR3", "/F/IMG.MOV", "/F/IMG.dng"};
    EXPECT_EQ(FilesystemEndpoint::candidateImageURLs(files, ImageAssetPreference::rawThenProcessed),
              (QStringList{"/F/IMG.CR3", "/F/IMG.dng", "/F/IMG.JPG"}));
    EXPECT_EQ(FilesystemEndpoint::candidateImageURLs(files, ImageAssetPreference::currentVersion),
              (QStringList{"/F/IMG.JPG", "/F/IMG.CR3", "/F/IMG.dng"}));
    EXPECT_EQ(FilesystemEndpoint::candidateImageURLs(files, ImageAssetPreference::processedOnly),
              QStringList{"/F/IMG.JPG"});
}

TEST_F(FilesystemEndpointDetails, StaleIndexEntriesAreListedAgainAndForeignRefsRefused)
{
    test::writeJPEG(path("IMG.JPG"));
    auto endpoint = this->endpoint();
    endpoint.assetURLIndex()->replaceAll({{item(endpoint, "IMG").rawValue, {path("IMG.JPG"), path("IMG.CR3")}}});
    const auto details = endpoint.loadDetails(item(endpoint, "IMG"), ImageAssetPreference::rawThenProcessed, {});
    ASSERT_TRUE(details && details->exif);
    EXPECT_EQ(endpoint.assetURLIndex()->urls(item(endpoint, "IMG").rawValue)->size(), 2) << "the index stays";

    auto access = std::make_shared<test::CountingAccess>();
    ReadingFilesystemEndpoint scoped({test::scopedRoot(dir.path(), access)}, false);
    const int startsAfterConstruction = access->starts;
    EXPECT_THROW(scoped.loadDetails(CullableRef{MediaEndpointID{"other"}, item(scoped, "IMG").rawValue},
                                    ImageAssetPreference::rawThenProcessed, {}),
                 MediaEndpointReadError);
    EXPECT_EQ(access->starts, startsAfterConstruction);
    EXPECT_THROW(scoped.loadDetails(item(scoped, "GONE"), ImageAssetPreference::rawThenProcessed, {}),
                 MediaEndpointReadError);
    EXPECT_EQ(access->starts, access->stops) << "every path ends root access";
}

} // namespace
} // namespace kestrum
