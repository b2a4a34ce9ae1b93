#include "../metadata/MetadataFilePeers.h"
#include "TinyDNG.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractionError.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractor.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QUrl>

#include "tests/Kestrum/renditions/NoisyJPEG.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <system_error>
#include <thread>

using namespace kestrum;
using vantrel::test::exifToolTags;
using vantrel::test::readBytes;
using vantrel::test::TempFolder;
using namespace std::chrono_literals;

namespace {

QUrl fileURL(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// The largest JPEG (in bytes) ExifTool takes out of the file.
QByteArray exifToolLargestJPEG(const QString& path)
{
    QByteArray largest;
    for (const char* tag : {"-PreviewImage", "-JpgFromRaw", "-ThumbnailImage"}) {
        const vantrel::test::PeerRun run =
            vantrel::test::runPeer(QStringLiteral("exiftool"), {QStringLiteral("-b"), QString::fromLatin1(tag), path});
        if (run.output.size() > largest.size())
            largest = run.output;
    }
    return largest;
}

// Whether the file at `path` is gone and no temporary of ours is left in its folder.
::testing::AssertionResult leftNothingAt(const QString& path)
{
    const QStringList leftovers = vantrel::test::temporaryLeftovers(QFileInfo(path).absolutePath());
    if (QFile::exists(path))
        return ::testing::AssertionFailure() << path.toStdString() << " was written";
    if (!leftovers.isEmpty())
        return ::testing::AssertionFailure() << "left behind: " << leftovers.join(", ").toStdString();
    return ::testing::AssertionSuccess();
}

// Holds every slot of the embedded-JPEG queue until released.
class EmbeddedJPEGQueueHolder {
public:
    EmbeddedJPEGQueueHolder()
    {
        const std::shared_ptr<MediaImageDecodeQueue>& queue = MediaImageDecodeQueue::embeddedJPEG();
        for (int slot = 0; slot < queue->width(); ++slot) {
            calls_.push_back(std::async(std::launch::async, [this, queue] {
                queue->decode<void>(
                    [this](const MediaImageDecodeCancellation&) {
                        started_.count_down();
                        release_.wait();
                    },
                    {});
            }));
        }
        started_.wait();
    }
    ~EmbeddedJPEGQueueHolder() { release(); }

    void release()
    {
        if (!released_) {
            released_ = true;
            release_.count_down();
            for (std::future<void>& call : calls_)
                call.get();
        }
    }

private:
    std::latch started_{MediaImageDecodeQueue::embeddedJPEG()->width()};
    std::latch release_{1};
    bool released_ = false;
    std::vector<std::future<void>> calls_;
};

// Returns once every job running on the embedded-JPEG queue now has ended:
// then all of its slots run jobs of ours at once.
void waitForTheEmbeddedJPEGQueueToEmpty()
{
    const std::shared_ptr<MediaImageDecodeQueue>& queue = MediaImageDecodeQueue::embeddedJPEG();
    std::latch allRunning(queue->width());
    std::vector<std::future<void>> calls;
    for (int slot = 0; slot < queue->width(); ++slot)
        calls.push_back(std::async(std::launch::async, [&] {
            queue->decode<void>([&](const MediaImageDecodeCancellation&) { allRunning.arrive_and_wait(); }, {});
        }));
    for (std::future<void>& call : calls)
        call.get();
}

} // namespace

TEST(EmbeddedJPEGExtractor, TakesTheJPEGWithTheMostBytesAsExifToolExtractsIt)
{
    const QByteArray small = test::tinyJPEG(40, 30);
    const QByteArray grainy = vantrel::test::noisyJPEG(160, 120, 11);
    const QByteArray flatButLarge = test::tinyJPEG(320, 240, Qt::gray);
    ASSERT_GT(grainy.size(), flatButLarge.size());
    struct Case {
        const char* name;
        test::TinyDNGOptions dng;
        QByteArray expected;
        bool replacesAFile;
    };
    const Case cases[] = {
        {"the thumbnail alone", {.previewJPEG = small}, small, false},
        {"a larger preview in a sub-directory", {.previewJPEG = small, .subIFDPreviewJPEG = grainy}, grainy, true},
        {"more bytes win over more pixels", {.previewJPEG = grainy, .subIFDPreviewJPEG = flatButLarge}, grainy, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const QString raw = folder.write("IMG_0001.DNG", test::tinyDNG(c.dng));
        EXPECT_EQ(exifToolLargestJPEG(raw), c.expected) << "the fixture holds what it should";

        EXPECT_EQ(EmbeddedJPEGExtractor::extractHighestQualityJPEG(fileURL(raw)), c.expected);

        const QString output = folder.filePath("IMG_0001.jpg");
        QFile::Permissions olderPermissions;
        if (c.replacesAFile) {
            ASSERT_TRUE(test::writeFile(output, "an older file"));
            ASSERT_TRUE(QFile::setPermissions(output, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
            olderPermissions = QFile::permissions(output);
        }
        EmbeddedJPEGExtractor::extractHighestQualityJPEG(fileURL(raw), fileURL(output));
        EXPECT_EQ(readBytes(output), c.expected);
        if (c.replacesAFile) {
            EXPECT_EQ(QFile::permissions(output), olderPermissions) << "the replaced file's permissions stay";
        }
        EXPECT_TRUE(vantrel::test::temporaryLeftovers(folder.path()).isEmpty());
    }
}

TEST(EmbeddedJPEGExtractor, SelectsTheJPEGWithTheMostBytesThenTheLargerAreaThenTheLongerSide)
{
    const auto jpeg = [](int width, int height, qint64 bytes) {
        return EmbeddedPreview{EmbeddedPreview::Origin::exiv2, width, height, true, bytes};
    };
    const auto bitmap = [](int width, int height, qint64 bytes) {
        return EmbeddedPreview{EmbeddedPreview::Origin::libRaw, width, height, false, bytes};
    };
    struct Case {
        const char* name;
        std::vector<EmbeddedPreview> previews;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"nothing listed", {}, std::nullopt},
        {"bitmaps only", {bitmap(160, 120, 57600)}, std::nullopt},
        {"bytes over pixels", {jpeg(6000, 4000, 900), jpeg(1620, 1080, 1000)}, 1},
        {"a bitmap with more bytes is passed over", {jpeg(160, 120, 5000), bitmap(1620, 1080, 9000)}, 0},
        {"equal bytes: the larger area", {jpeg(160, 120, 5000), jpeg(200, 120, 5000), jpeg(100, 100, 5000)}, 1},
        {"equal areas: the longer side", {jpeg(100, 100, 5000), jpeg(200, 50, 5000)}, 1},
        {"a full tie: the first", {jpeg(200, 50, 5000), jpeg(50, 200, 5000)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EmbeddedJPEGExtractor::selectThumbnailIndex(c.previews), c.expected);
    }
}

TEST(EmbeddedJPEGExtractor, CarriesTheRightCaptureTimeIntoTheJPEG)
{
    const QByteArray plain = test::tinyJPEG(40, 30);
    const auto stamped = [&](const QString& date, const QString& offset) {
        const TempFolder folder;
        const QString path = folder.write("stamped.jpg", plain);
        vantrel::test::stampWithExifTool(path, {"-DateTimeOriginal=" + date, "-OffsetTimeOriginal=" + offset});
        return readBytes(path);
    };
    const QByteArray ownTime = stamped("2020:01:02 03:04:05", "+01:00");
    const QByteArray rawsTime = stamped("2024:05:06 14:03:22", "+02:00");
    // The RAW file's own capture time is 2024:05:06 14:03:22 at +02:00.
    const CaptureTimestamp rawsInstant{utc(2024, 5, 6, 12, 3, 22), QStringLiteral("+02:00")};
    struct Case {
        const char* name;
        QByteArray preview;
        QString rawDate;
        std::optional<CaptureTimestamp> requested;
        const char* expectedDate;   // DateTimeOriginal as ExifTool prints it, "" for none
        const char* expectedOffset; // OffsetTimeOriginal
        bool untouched;             // the preview's bytes exactly
    };
    const Case cases[] = {
        {"the preview keeps its own", ownTime, "2024:05:06 14:03:22", std::nullopt, "2020:01:02 03:04:05", "+01:00",
         true},
        {"the RAW file's when the preview has none", plain, "2024:05:06 14:03:22", std::nullopt, "2024:05:06 14:03:22",
         "+02:00", false},
        {"the requested one", ownTime, "2024:05:06 14:03:22",
         CaptureTimestamp{utc(2023, 1, 2, 3, 4, 5), QStringLiteral("-05:00")}, "2023:01:01 22:04:05", "-05:00", false},
        {"the requested one equals the preview's", rawsTime, "2024:05:06 14:03:22", rawsInstant, "2024:05:06 14:03:22",
         "+02:00", true},
        {"the same instant with another offset", rawsTime, "2024:05:06 14:03:22",
         CaptureTimestamp{rawsInstant.date, QStringLiteral("+03:00")}, "2024:05:06 15:03:22", "+03:00", false},
        {"no time anywhere", plain, "", std::nullopt, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const QString raw = folder.write(
            "IMG_0001.DNG",
            test::tinyDNG({.dateTimeOriginal = c.rawDate,
                           .offsetTimeOriginal = c.rawDate.isEmpty() ? std::nullopt : std::optional(QString("+02:00")),
                           .previewJPEG = c.preview}));
        const QString output = folder.filePath("IMG_0001.jpg");
        EmbeddedJPEGExtractor::extractJPEGPreservingCaptureTime(fileURL(raw), fileURL(output), c.requested);

        const QJsonObject tags = exifToolTags(output);
        EXPECT_EQ(tags.value("EXIF:DateTimeOriginal").toString(), c.expectedDate);
        EXPECT_EQ(tags.value("EXIF:OffsetTimeOriginal").toString(), c.expectedOffset);
        const QByteArray written = readBytes(output);
        if (c.untouched) {
            EXPECT_EQ(written, c.preview);
        }
        // The compressed pixels are the camera's bytes: only metadata segments change.
        EXPECT_TRUE(written.endsWith(c.preview.mid(c.preview.indexOf(QByteArray("\xFF\xDA", 2)))));
        EXPECT_TRUE(vantrel::test::temporaryLeftovers(folder.path()).isEmpty());
    }
}

TEST(EmbeddedJPEGExtractor, AFailedExtractionLeavesNoFileAndNoTemporary)
{
    const TempFolder folder;
    const QString withoutPreview = folder.write("B.DNG", test::tinyDNG());
    const QString notRaw = folder.write("C.CR3", "not a raw file at all");
    const QString raw = folder.write("E.DNG", test::tinyDNG({.previewJPEG = test::tinyJPEG()}));
    struct Case {
        const char* name;
        QString raw;
        QString destination;
        const char* message;
    };
    const Case cases[] = {
        {"no preview", withoutPreview, folder.filePath("B.jpg"), "No embedded JPEG was found in B.DNG."},
        {"not a RAW file", notRaw, folder.filePath("C.jpg"), "Could not open RAW file C.CR3."},
        {"missing", folder.filePath("D.NEF"), folder.filePath("D.jpg"), "Could not open RAW file D.NEF."},
        {"no folder to write into", raw, folder.filePath("missing/E.jpg"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool keepingTheTime : {false, true}) {
            SCOPED_TRACE(keepingTheTime ? "keeping the capture time" : "bytes as they are");
            std::exception_ptr error;
            try {
                if (keepingTheTime)
                    EmbeddedJPEGExtractor::extractJPEGPreservingCaptureTime(fileURL(c.raw), fileURL(c.destination),
                                                                            std::nullopt);
                else
                    EmbeddedJPEGExtractor::extractHighestQualityJPEG(fileURL(c.raw), fileURL(c.destination));
            } catch (...) {
                error = std::current_exception();
            }
            ASSERT_TRUE(error) << "no error";
            EXPECT_EQ(errorDescription(error), c.message);
            EXPECT_TRUE(leftNothingAt(c.destination));
        }
    }
    EXPECT_THROW(EmbeddedJPEGExtractor::extractHighestQualityJPEG(fileURL(withoutPreview)),
                 EmbeddedJPEGExtractionError);
    try {
        EmbeddedJPEGExtractor::extractHighestQualityJPEG(fileURL(raw), fileURL(folder.filePath("missing/E.jpg")));
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOENT);
    }

    // A file in the destination's place stays as it was.
    const QString older = folder.write("B.jpg", "an older file");
    EXPECT_THROW(EmbeddedJPEGExtractor::extractHighestQualityJPEG(fileURL(withoutPreview), fileURL(older)),
                 EmbeddedJPEGExtractionError);
    EXPECT_EQ(readBytes(older), "an older file");
}

TEST(EmbeddedJPEGExtractor, AStoppedExtractionWritesNothing)
{
    const TempFolder folder;
    const QString raw = folder.write("E.DNG", test::tinyDNG({.previewJPEG = test::tinyJPEG()}));

    {
        SCOPED_TRACE("stopped before the call");
        std::stop_source stop;
        stop.request_stop();
        const QString output = folder.filePath("before.jpg");
        EXPECT_THROW(EmbeddedJPEGExtractor::extractJPEGPreservingCaptureTime(fileURL(raw), fileURL(output),
                                                                             std::nullopt, stop.get_token()),
                     CancellationError);
        EXPECT_THROW(EmbeddedJPEGExtractor::extractHighestQualityJPEG(fileURL(raw), stop.get_token()),
                     CancellationError);
        EXPECT_TRUE(leftNothingAt(output));
    }
    {
        SCOPED_TRACE("stopped while every slot of the queue is taken");
        EmbeddedJPEGQueueHolder holder;
        std::stop_source stop;
        const QString output = folder.filePath("queued.jpg");
        auto call = std::async(std::launch::async, [&] {
            EmbeddedJPEGExtractor::extractHighestQualityJPEG(fileURL(raw), fileURL(output), stop.get_token());
        });
        EXPECT_EQ(call.wait_for(50ms), std::future_status::timeout) << "the extraction waits for a slot";
        stop.request_stop();
        EXPECT_THROW(call.get(), CancellationError);
        holder.release();
        waitForTheEmbeddedJPEGQueueToEmpty();
        EXPECT_TRUE(leftNothingAt(output));
    }
    {
        SCOPED_TRACE("stopped while the job reads the RAW file");
        const QString output = folder.filePath("running.jpg");
        std::latch exiv2Held(1);
        std::latch releaseExiv2(1);
        std::jthread holdingExiv2([&] {
            const Exiv2Lock lock;
            exiv2Held.count_down();
            releaseExiv2.wait();
        });
        exiv2Held.wait();
        std::stop_source stop;
        auto call = std::async(std::launch::async, [&] {
            EmbeddedJPEGExtractor::extractJPEGPreservingCaptureTime(fileURL(raw), fileURL(output), std::nullopt,
                                                                    stop.get_token());
        });
        // The job starts at once on the idle queue and waits for exiv2.
        EXPECT_EQ(call.wait_for(50ms), std::future_status::timeout);
        stop.request_stop();
        EXPECT_THROW(call.get(), CancellationError);
        releaseExiv2.count_down();
        waitForTheEmbeddedJPEGQueueToEmpty();
        EXPECT_TRUE(leftNothingAt(output));
    }

    // The queue goes on serving.
    const QString output = folder.filePath("E.jpg");
    EmbeddedJPEGExtractor::extractHighestQualityJPEG(fileURL(raw), fileURL(output));
    EXPECT_EQ(readBytes(output), test::tinyJPEG());
}
