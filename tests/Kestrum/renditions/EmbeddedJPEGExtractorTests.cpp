#include "../metadata/MetadataFilePeers.h"
#include "TinyDNG.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractionError.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractor.h"
#include "Kestrum/renditions/FullRAWDecoding.h"
#include "Kestrum/renditions/ImageRenditionDecodeError.h"
#include "Kestrum/renditions/RawDecodingPreference.h"
#include "tests/support/TestSupport.h"

#include <QColorSpace>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include <system_error>

using namespace kestrum;
using vantrel::test::exifToolTags;
using vantrel::test::readBytes;
using vantrel::test::TempFolder;

namespace {

QUrl fileURL(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

} // namespace

TEST(EmbeddedJPEGExtractor, WritesThePreviewAndStampsTheCaptureTime)
{
    const QByteArray preview = test::tinyJPEG(40, 30);
    struct Case {
        const char* name;
        std::optional<CaptureTimestamp> given;
        const char* expectedDate;   // as ExifTool prints DateTimeOriginal
        const char* expectedOffset; // OffsetTimeOriginal
    };
    const Case cases[] = {
        // The RAW file's own capture time: 14:03:22 at +02:00.
        {"raw's own", std::nullopt, "2024:05:06 14:03:22", "+02:00"},
        {"given", CaptureTimestamp{utc(2023, 1, 2, 3, 4, 5), QStringLiteral("-05:00")}, "2023:01:01 22:04:05",
         "-05:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const QString raw = folder.write("IMG_0001.DNG", test::tinyDNG({.previewJPEG = preview}));
        const QString output = folder.filePath("IMG_0001.jpg");
        EmbeddedJPEGExtractor::extractJPEGPreservingCaptureTime(fileURL(raw), fileURL(output), c.given);

        const QJsonObject tags = exifToolTags(output);
        EXPECT_EQ(tags.value("EXIF:DateTimeOriginal").toString(), c.expectedDate);
        EXPECT_EQ(tags.value("EXIF:OffsetTimeOriginal").toString(), c.expectedOffset);
        EXPECT_EQ(tags.value("File:ImageWidth").toInt(), 40);
        // The compressed pixels are the camera's bytes: only metadata segments changed.
        const QByteArray scan = preview.mid(preview.indexOf(QByteArray("\xFF\xDA", 2)));
        EXPECT_TRUE(readBytes(output).endsWith(scan));
        EXPECT_TRUE(vantrel::test::temporaryLeftovers(folder.path()).isEmpty());
    }
}

TEST(EmbeddedJPEGExtractor, LeavesAMatchingCaptureTimeAlone)
{
    // A preview whose EXIF already holds the RAW file's capture time is written byte for byte.
    const TempFolder folder;
    const QString stamped = folder.filePath("stamped.jpg");
    ASSERT_TRUE(test::writeFile(stamped, test::tinyJPEG()));
    vantrel::test::stampWithExifTool(stamped, {"-DateTimeOriginal=2024:05:06 14:03:22", "-OffsetTimeOriginal=+02:00"});
    const QByteArray preview = readBytes(stamped);
    const QString raw = folder.write("A.DNG", test::tinyDNG({.previewJPEG = preview}));
    const QString output = folder.filePath("A.jpg");
    ASSERT_TRUE(test::writeFile(output, "an older file"));
    EmbeddedJPEGExtractor::extractJPEGPreservingCaptureTime(fileURL(raw), fileURL(output), std::nullopt);
    EXPECT_EQ(readBytes(output), preview);
}

TEST(EmbeddedJPEGExtractor, Failures)
{
    const TempFolder folder;
    const QString withoutPreview = folder.write("B.DNG", test::tinyDNG());
    const QString notRaw = folder.write("C.CR3", "not a raw file at all");
    struct Case {
        const char* name;
        QString raw;
        const char* message;
    };
    const Case cases[] = {
        {"no preview", withoutPreview, "No embedded JPEG was found in B.DNG."},
        {"unreadable", notRaw, "Could not open RAW file C.CR3."},
        {"missing", folder.filePath("D.NEF"), "Could not open RAW file D.NEF."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString output = folder.filePath("out.jpg");
        try {
            EmbeddedJPEGExtractor::extractJPEGPreservingCaptureTime(fileURL(c.raw), fileURL(output), std::nullopt);
            ADD_FAILURE() << "no error";
        } catch (const EmbeddedJPEGExtractionError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_FALSE(QFile::exists(output));
    }
}

TEST(EmbeddedJPEGExtractor, FileSystemErrorsAndCancellation)
{
    const TempFolder folder;
    const QString raw = folder.write("E.DNG", test::tinyDNG({.previewJPEG = test::tinyJPEG()}));
    try {
        EmbeddedJPEGExtractor::extractJPEGPreservingCaptureTime(fileURL(raw), fileURL(folder.filePath("missing/E.jpg")), std::nullopt);
        ADD_FAILURE() << "no error";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOENT);
        EXPECT_EQ(errorDescription(std::current_exception()), "No such file or directory");
    }

    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(EmbeddedJPEGExtractor::extractJPEGPreservingCaptureTime(fileURL(raw), fileURL(folder.filePath("E.jpg")), std::nullopt,
                                                      stop.get_token()),
                 CancellationError);
    EXPECT_FALSE(QFile::exists(folder.filePath("E.jpg")));
}

TEST(FullRAWDecoding, DemosaicsWithinTheBoundOrAtFullSize)
{
    const TempFolder folder;
    const QUrl raw =
        fileURL(folder.write("F.DNG", test::tinyDNG({.width = 48, .height = 32, .previewJPEG = std::nullopt})));
    const QImage bounded = MediaImageDecoder::decodeFullRAW(raw, 24, false, RawDecodingPreference::imageIO());
    EXPECT_EQ(bounded.size(), QSize(24, 16));
    const QImage full = MediaImageDecoder::decodeFullRAW(raw, 1, true, RawDecodingPreference::imageIO());
    EXPECT_EQ(full.size(), QSize(48, 32));
    EXPECT_TRUE(full.colorSpace().isValid());
    // The gradient survives: red grows to the right.
    EXPECT_LT(qRed(full.pixel(2, 16)), qRed(full.pixel(45, 16)));
}

TEST(FullRAWDecoding, FailuresAndCancellation)
{
    const TempFolder folder;
    const QUrl notRaw = fileURL(folder.write("G.CR2", "garbage"));
    EXPECT_THROW(MediaImageDecoder::decodeFullRAW(notRaw, 100, false, RawDecodingPreference::imageIO()),
                 ImageRenditionDecodeError);
    const QUrl raw = fileURL(folder.write("H.DNG", test::tinyDNG()));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(MediaImageDecoder::decodeFullRAW(raw, 100, false, RawDecodingPreference::imageIO(), stop.get_token()),
                 CancellationError);
}
