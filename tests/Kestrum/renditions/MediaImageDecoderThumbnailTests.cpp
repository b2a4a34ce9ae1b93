#include "Kestrum/renditions/ImageRenditionTarget.h"
#include "Kestrum/renditions/MediaImageDecoder.h"
#include "Kestrum/renditions/RawDecodingPreference.h"

#include "TinyDNG.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kestrum {
namespace {

// LibRaw's thumbnail step on several decode threads at once, of a file whose
// preview JPEG carries no EXIF header of its own: every result is the
// preview, turned as the file's orientation says.
TEST(MediaImageDecoderThumbnail, ThumbnailsDecodeOnManyThreadsAtOnceAndKeepTheFilesTurn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("IMG.dng");
    ASSERT_TRUE(test::writeFile(path, test::tinyDNG({.width = 64,
                                                     .height = 48,
                                                     .previewJPEG = test::tinyJPEG(40, 20, QColor(30, 40, 220)),
                                                     .orientation = 6})));
    const auto target = ImageRenditionTarget::thumbnail(256);
    std::atomic<int> wrong{0};
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int round = 0; round < 8; ++round) {
                    const auto decoded = MediaImageDecoder::decodeRAW(
                        path, 256, target, RawDecodingPreference::embeddedPreview(),
                        MediaImageDecoder::rawDecodeSteps(target, RawDecodingPreference::imageIO(),
                                                          EmbeddedPreviewSelection::smallest,
                                                          MediaImageDecoder::LibRawDemosaicSize::half, true),
                        {});
                    const QColor middle = decoded.image.pixelColor(decoded.image.width() / 2,
                                                                   decoded.image.height() / 2);
                    if (decoded.image.size() != QSize(20, 40) || middle.blue() < 180 || middle.red() > 80)
                        ++wrong;
                }
            });
        }
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace kestrum
