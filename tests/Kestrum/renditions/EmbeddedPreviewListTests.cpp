// The previews listed in a RAW file and taken out of it byte for byte, read
// back against ExifTool's extraction of the same file.

#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/metadata/LibRawHandle.h"
#include "Kestrum/renditions/EmbeddedPreviewList.h"

#include "TinyDNG.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace kestrum {
namespace {

// What `exiftool -b -<tag>` prints for the file: the binary value, or
// nothing when the file has no such tag.
QByteArray exiftoolBinary(const QString& path, const QString& tag)
{
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-b"), u'-' + tag, path});
    if (!exiftool.waitForFinished(30000))
        return {};
    return exiftool.readAllStandardOutput();
}

TEST(EmbeddedPreviewList, ListsEveryPreviewWithItsSizeAndExtractsItByteForByte)
{
    QTemporaryDir dir;
    const QByteArray thumbnail = test::tinyJPEG(160, 120, Qt::green);
    const QByteArray large = test::tinyJPEG(640, 360, Qt::blue);
    const QString path = dir.filePath("IMG.dng");
    ASSERT_TRUE(test::writeFile(path, test::tinyDNG({.previewJPEG = thumbnail, .subIFDPreviewJPEG = large})));

    const EmbeddedPreviewList list = EmbeddedPreviewList::read(path);
    ASSERT_TRUE(list.couldOpen());
    const std::vector<EmbeddedPreview>& previews = list.previews();
    // Both JPEGs are found; LibRaw's thumbnail of the file is one of them and
    // is not listed twice.
    ASSERT_EQ(previews.size(), 2u);
    struct Expected {
        QSize size;
        QByteArray bytes;
    };
    for (const Expected& expected : {Expected{{160, 120}, thumbnail}, Expected{{640, 360}, large}}) {
        SCOPED_TRACE(expected.size.width());
        const auto found = std::find_if(previews.cbegin(), previews.cend(), [&](const EmbeddedPreview& preview) {
            return QSize(preview.width, preview.height) == expected.size;
        });
        ASSERT_NE(found, previews.cend());
        EXPECT_TRUE(found->isJPEG);
        EXPECT_EQ(found->byteSize, expected.bytes.size());
        EXPECT_EQ(list.extract(int(found - previews.cbegin())), expected.bytes);
    }

    const std::optional<int> largest = list.largestJPEG();
    ASSERT_TRUE(largest);
    const QByteArray extracted = list.extract(*largest);
    EXPECT_EQ(extracted, large);
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
        GTEST_SKIP() << "exiftool is not installed";
    // ExifTool's largest JPEG of the file, whichever tag holds it.
    QByteArray peer = exiftoolBinary(path, QStringLiteral("JpgFromRaw"));
    if (peer.isEmpty())
        peer = exiftoolBinary(path, QStringLiteral("PreviewImage"));
    EXPECT_EQ(extracted, peer);
    EXPECT_EQ(list.extract(int(list.previews().size())), QByteArray());
    EXPECT_EQ(list.extract(-1), QByteArray());
}

TEST(EmbeddedPreviewList, UsesAnOpenLibRawHandleAndListsNothingForWhatNoLibraryReads)
{
    QTemporaryDir dir;
    const QByteArray thumbnail = test::tinyJPEG(64, 48);
    const QString path = dir.filePath("IMG.dng");
    ASSERT_TRUE(test::writeFile(path, test::tinyDNG({.previewJPEG = thumbnail})));
    LibRawHandle handle;
    ASSERT_EQ(handle.open(path), LIBRAW_SUCCESS);
    {
        const EmbeddedPreviewList list = EmbeddedPreviewList::read(path, &handle);
        ASSERT_EQ(list.previews().size(), 1u);
        EXPECT_EQ(list.extract(0), thumbnail);
    }
    // The borrowed handle is still open and usable.
    EXPECT_EQ(handle->sizes.width, 48);

    const QString garbage = dir.filePath("BAD.CR2");
    ASSERT_TRUE(test::writeFile(garbage, QByteArray(4096, 'x')));
    const EmbeddedPreviewList none = EmbeddedPreviewList::read(garbage);
    EXPECT_FALSE(none.couldOpen());
    EXPECT_TRUE(none.previews().empty());
    EXPECT_FALSE(none.largestJPEG());
    const EmbeddedPreviewList missing = EmbeddedPreviewList::read(dir.filePath("missing.dng"));
    EXPECT_FALSE(missing.couldOpen());
}

// exiv2 reads a JPEG's header from memory (walked outside its lock): the
// EXIF thumbnail of a JPEG is listed and extracted from it, and a JPEG
// start marker followed by zeros is refused at once, while another reader
// holds the lock, instead of being searched to its end.
TEST(EmbeddedPreviewList, JPEGHeadersAreReadFromMemoryAndBrokenOnesAreRefusedWithoutTheLock)
{
    QTemporaryDir dir;
    const QByteArray thumbnail = test::tinyJPEG(32, 24);
    const QString thumbnailPath = dir.filePath("thumb.jpg");
    const QString withThumbnail = dir.filePath("IMG.JPG");
    ASSERT_TRUE(test::writeFile(thumbnailPath, thumbnail));
    ASSERT_TRUE(test::writeFile(withThumbnail, test::tinyJPEG(320, 240)));
    ASSERT_EQ(QProcess::execute("exiftool",
                                {"-q", "-overwrite_original", "-ThumbnailImage<=" + thumbnailPath, withThumbnail}),
              0);
    {
        const EmbeddedPreviewList list = EmbeddedPreviewList::read(withThumbnail);
        ASSERT_FALSE(list.previews().empty());
        EXPECT_EQ(list.extract(0), exiftoolBinary(withThumbnail, "ThumbnailImage"));
    }

    const QString zeros = dir.filePath("ZEROS.NEF");
    ASSERT_TRUE(test::writeFile(zeros, QByteArray("\xff\xd8", 2)));
    ASSERT_TRUE(QFile(zeros).resize(qint64(1) << 30)); // sparse
    auto listed = std::make_shared<std::promise<std::size_t>>();
    std::future<std::size_t> future = listed->get_future();
    withExiv2([&] {
        std::thread([listed, zeros] {
            listed->set_value(EmbeddedPreviewList::read(zeros).previews().size());
        }).detach();
        ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready)
            << "the listing waited on the lock";
    });
    EXPECT_EQ(future.get(), 0u);
}

} // namespace
} // namespace kestrum
