#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/metadata/VideoMetadataReader.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditions/RawDecodingPreference.h"

#include "FilesystemTestSupport.h"
#include "VideoFixture.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::ReadingFilesystemEndpoint;

ImageReadRequest videoRequest(const CullableRef& ref, ImageRenditionTarget target)
{
    return ImageReadRequest{ref, target,
                            ImageRenditionPreferences{
                                ImageAssetPreference::rawOnly, RawDecodingPreference::embeddedPreview(),
                                EmbeddedPreviewSelection::smallest, ProcessedImageDecodingPreference::fullImage, true}};
}

TEST(FilesystemEndpointVideo, TheFrameAtOneSecondIsShownAsTheVideoIsDisplayed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(test::writeTestVideo(dir.path() + "/CLIP.MOV", QSize(64, 32), 20, 10, -90));
    test::writeJPEG(dir.path() + "/PAIR.JPG");
    ASSERT_TRUE(test::writeTestVideo(dir.path() + "/PAIR.MOV", QSize(64, 32), 5, 10));
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);

    const auto clip = endpoint.loadImages(videoRequest(CullableRef{endpoint.id(), fileURLText(dir.path() + "/CLIP")},
                                                       ImageRenditionTarget::thumbnail(16)),
                                          {});
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->image.size(), QSize(8, 16)) << "a quarter turn stands the frame upright";
    EXPECT_EQ(clip->sourcePixelSize, QSizeF(8, 16));
    const QColor centre = clip->image.pixelColor(4, 8);
    EXPECT_GT(centre.blue(), 150) << "the frame at one second is blue";
    EXPECT_LT(centre.red(), 100);

    // A clip shorter than a second shows its last frame; rawOnly falls back to the video.
    const auto pair = endpoint.loadImages(
        videoRequest(CullableRef{endpoint.id(), fileURLText(dir.path() + "/PAIR")}, ImageRenditionTarget::display(64)),
        {});
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->image.size(), QSize(64, 32));
}

TEST(FilesystemEndpointVideo, ALivePhotoTakesItsCaptureDataFromThePhotoAndItsVideoFactsFromTheClip)
{
    QTemporaryDir dir;
    const QString photo = test::writeJPEG(dir.path() + "/IMG_1234.JPG", QSize(48, 32));
    test::stampWithExifTool(photo, {"-EXIF:Make=Kestrel", "-EXIF:DateTimeOriginal=2024:05:06 14:03:20"});
    const QString clip = dir.path() + "/IMG_1234.MOV";
    ASSERT_TRUE(test::writeTestVideo(clip, QSize(64, 32), 10, 10, 0, "2024-05-06T14:03:21.000000Z"));
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const std::vector<Cullable> items = endpoint.loadCullables({});
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items.front().assets.size(), 2u);
    const CullableRef ref = items.front().ref;

    for (const ImageAssetPreference preference :
         {ImageAssetPreference::processedThenRaw, ImageAssetPreference::rawThenProcessed}) {
        SCOPED_TRACE(int(preference));
        const auto details = endpoint.loadDetails(ref, preference, {});
        ASSERT_TRUE(details && details->exif && details->video);
        EXPECT_EQ(details->exif->ref, endpoint.assetRef(photo));
        EXPECT_EQ(details->exif->data.make, "Kestrel");
        EXPECT_EQ(details->video->ref, endpoint.assetRef(clip));
        EXPECT_FALSE(details->rawEXIF);
    }
    // Asked for RAW only, the photo is no candidate: the clip gives the
    // capture data, and the picture is the clip's frame.
    const auto rawOnly = endpoint.loadDetails(ref, ImageAssetPreference::rawOnly, {});
    ASSERT_TRUE(rawOnly && rawOnly->exif);
    EXPECT_EQ(rawOnly->exif->ref, endpoint.assetRef(clip));
    const auto frame = endpoint.loadImages(videoRequest(ref, ImageRenditionTarget::thumbnail(64)), {});
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->image.size(), QSize(64, 32));
}

TEST(FilesystemEndpointVideo, VideoFactsAndCaptureDataAreRead)
{
    QTemporaryDir dir;
    const QString clip = dir.path() + "/CLIP.MOV";
    ASSERT_TRUE(test::writeTestVideo(clip, QSize(64, 32), 20, 10, 90, "2024-05-06T14:03:22.000000Z"));
    const VideoMetadataReadResult read = readVideoMetadata(clip);
    ASSERT_TRUE(read.video.durationSeconds);
    EXPECT_NEAR(*read.video.durationSeconds, 2.0, 0.15);
    EXPECT_NEAR(read.video.nominalFrameRate.value_or(0), 10.0, 0.6); // frames over the track's length
    EXPECT_EQ(read.video.codec, "Motion JPEG");
    EXPECT_EQ(read.video.hasAudio, false);
    EXPECT_EQ(read.exif.imageWidth, 32);
    EXPECT_EQ(read.exif.imageHeight, 64);
    EXPECT_EQ(read.exif.dateTimeOriginal, QDateTime(QDate(2024, 5, 6), QTime(14, 3, 22), Qt::UTC));

    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const CullableRef ref{endpoint.id(), fileURLText(dir.path() + "/CLIP")};
    const auto details = endpoint.loadDetails(ref, ImageAssetPreference::rawThenProcessed, {});
    ASSERT_TRUE(details && details->video && details->exif && details->metadata);
    EXPECT_EQ(details->video->ref, endpoint.assetRef(clip));
    EXPECT_EQ(details->exif->ref, endpoint.assetRef(clip));
    EXPECT_EQ(details->metadata->payload, XMPPayload{});
    EXPECT_TRUE(details->metadata->layers.empty());

    test::touch(dir.path() + "/TEXT.MOV", "not a video");
    EXPECT_ANY_THROW(readVideoMetadata(dir.path() + "/TEXT.MOV"));
}

} // namespace
} // namespace kestrum
