// The RAW decode chain: its order per target and preferred decoder, its
// fallbacks and cancellation, the choice and crop of embedded previews,
// LibRaw's demosaic with its guard against damaged files, and decoding for
// image processing.

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/metadata/LibRawHandle.h"
#include "Kestrum/renditions/ImageRenditionDecodeError.h"
#include "Kestrum/renditions/ImageRenditionTarget.h"
#include "Kestrum/renditions/MediaImageDecoder.h"
#include "Kestrum/renditions/RawDecodingPreference.h"

#include "DecodeErrorOf.h"
#include "TinyDNG.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace kestrum {
namespace raw_decode_tests {

using test::decodeErrorOf;

using namespace MediaImageDecoder;
using Kind = ImageRenditionDecodeError::Kind;

QStringList namesOf(const std::vector<RawDecodeStep>& steps)
{
    QStringList names;
    for (const RawDecodeStep& step : steps)
        names << step.name;
    return names;
}

// Log lines of the engine's "MediaEndpoint" category while alive.
class MediaEndpointLog {
public:
    MediaEndpointLog()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("com.brenvik.kestrumv2.MediaEndpoint.debug=true"));
        current() = this;
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QByteArrayView(context.category) == "com.brenvik.kestrumv2.MediaEndpoint") {
                const std::lock_guard lock(current()->mutex_);
                current()->lines_ << text;
            }
        });
    }
    ~MediaEndpointLog()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        current() = nullptr;
    }
    QStringList lines() const
    {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    static MediaEndpointLog*& current()
    {
        static MediaEndpointLog* log = nullptr;
        return log;
    }
    QtMessageHandler previous_ = nullptr;
    mutable std::mutex mutex_;
    QStringList lines_;
};

const QString EP = QStringLiteral("Embedded Preview");
const QString IIO = QStringLiteral("ImageIO Thumbnail");
const QString AR = QStringLiteral("Apple RAW (Core Image)");
const QString LR = QStringLiteral("LibRaw Demosaic");

TEST(MediaImageDecoderRAW, ChainsFollowTheTargetAndThePreferredDecoder)
{
    const QString AR7 = QStringLiteral("Apple RAW 7 (Core Image)");
    const auto thumbnail = ImageRenditionTarget::thumbnail(256);
    const auto display = ImageRenditionTarget::display(2048);
    const auto original = ImageRenditionTarget::displayOriginal();
    const auto appleRAW7 = RawDecodingPreference::appleRAW(AppleRAWDecoderVersion::version7);
    struct Case {
        ImageRenditionTarget target;
        RawDecodingPreference preference;
        bool includesEmbeddedPreview;
        QStringList steps;
    } cases[] = {
        {thumbnail, RawDecodingPreference::embeddedPreview(), false, {EP, IIO, AR, LR}},
        {thumbnail, RawDecodingPreference::imageIO(), false, {IIO, AR, EP, LR}},
        {thumbnail, RawDecodingPreference::libRawDemosaic(), true, {LR, IIO, AR, EP}},
        {thumbnail, appleRAW7, false, {AR7, AR, IIO, EP, LR}},
        {display, RawDecodingPreference::embeddedPreview(), true, {EP, AR, LR}},
        {display, RawDecodingPreference::embeddedPreview(), false, {AR, LR}},
        {display, RawDecodingPreference::imageIO(), true, {AR, LR, EP}},
        {original, RawDecodingPreference::imageIO(), false, {AR, LR}},
        {display, RawDecodingPreference::libRawDemosaic(), true, {LR, AR, EP}},
        {ImageRenditionTarget::analysis(512), RawDecodingPreference::libRawDemosaic(), false, {LR, AR}},
        {display, appleRAW7, true, {AR7, AR, LR, EP}},
        {original, appleRAW7, false, {AR7, AR, LR}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.join(", ").toStdString());
        EXPECT_EQ(namesOf(rawDecodeSteps(c.target, c.preference, EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                         LibRawDemosaicSize::half, c.includesEmbeddedPreview)),
                  c.steps);
    }
}

TEST(MediaImageDecoderRAW, TheSmallestPreviewReachingTheBoundIsChosen)
{
    const std::vector<ThumbnailDescriptor> mixed{{0, 160, 120, true}, {1, 1616, 1080, true}, {2, 6000, 4000, false}};
    const std::vector<ThumbnailDescriptor> unsizedJPEG{{0, 0, 0, true}, {1, 640, 480, false}};
    const std::vector<ThumbnailDescriptor> bitmaps{{0, 640, 480, false}, {1, 160, 120, false}, {2, 0, 0, false}};
    const std::vector<ThumbnailDescriptor> equalSizes{{0, 1080, 1620, true}, {1, 1620, 1080, true}};
    struct Case {
        const char* name;
        const std::vector<ThumbnailDescriptor>& list;
        qint64 bound;
        EmbeddedPreviewSelection selection;
        std::optional<int> chosen;
    } cases[] = {
        {"reaches the bound", mixed, 1024, EmbeddedPreviewSelection::smallestSatisfyingTarget, 1},
        {"small bound", mixed, 160, EmbeddedPreviewSelection::smallestSatisfyingTarget, 0},
        {"none reaches: the largest JPEG", mixed, 8192, EmbeddedPreviewSelection::smallestSatisfyingTarget, 1},
        {"smallest", mixed, 8192, EmbeddedPreviewSelection::smallest, 0},
        {"only JPEG of no size", unsizedJPEG, 100, EmbeddedPreviewSelection::smallestSatisfyingTarget, 0},
        {"only JPEG of no size, smallest", unsizedJPEG, 100, EmbeddedPreviewSelection::smallest, 0},
        {"bitmaps: unsized last when none reaches", bitmaps, 1000, EmbeddedPreviewSelection::smallestSatisfyingTarget,
         2},
        {"bitmaps: smallest sized", bitmaps, 1000, EmbeddedPreviewSelection::smallest, 1},
        {"equal sizes keep list order", equalSizes, 100, EmbeddedPreviewSelection::smallestSatisfyingTarget, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selectedThumbnail(c.list, c.bound, c.selection), c.chosen);
    }
    EXPECT_EQ(selectedThumbnail({}, 100, EmbeddedPreviewSelection::smallest), std::nullopt);
}

TEST(MediaImageDecoderRAW, AChainFallsBackRethrowsTheLastErrorAndStopsWhenCancelled)
{
    std::vector<QString> ran;
    const auto failing = [&](QString name, Kind kind) {
        return RawDecodeStep{
            name, [&ran, name, kind](const QString& path, qint64, const CancellationCheck&) -> DecodedRawImage {
                ran.push_back(name);
                if (kind == Kind::cancelled)
                    throw ImageRenditionDecodeError::cancelled();
                if (kind == Kind::noEmbeddedPreview)
                    throw ImageRenditionDecodeError::noEmbeddedPreview(path);
                throw ImageRenditionDecodeError::decodingFailed(path);
            }};
    };
    const RawDecodeStep working{"works", [&ran](const QString&, qint64 bound, const CancellationCheck&) {
                                    ran.push_back("works");
                                    return DecodedRawImage{QImage(int(bound), 1, QImage::Format_RGB32), QSizeF(6, 4)};
                                }};
    const auto run = [&](std::vector<RawDecodeStep> steps, const CancellationCheck& cancelled = {}) {
        ran.clear();
        return decodeRAW("/nowhere/IMG.CR2", 12, ImageRenditionTarget::thumbnail(12),
                         RawDecodingPreference::embeddedPreview(), steps, cancelled);
    };

    const DecodedRawImage decoded =
        run({failing("a", Kind::noEmbeddedPreview), working, failing("c", Kind::decodingFailed)});
    EXPECT_EQ(decoded.image.width(), 12);
    EXPECT_EQ(decoded.sourcePixelSize, QSizeF(6, 4));
    EXPECT_EQ(ran, (std::vector<QString>{"a", "works"}));

    EXPECT_EQ(decodeErrorOf([&] {
                  run({failing("a", Kind::decodingFailed), failing("b", Kind::noEmbeddedPreview)});
              }),
              Kind::noEmbeddedPreview);
    EXPECT_EQ(ran, (std::vector<QString>{"a", "b"}));
    EXPECT_EQ(decodeErrorOf([&] { run({}); }), Kind::decodingFailed);

    EXPECT_EQ(decodeErrorOf([&] { run({failing("a", Kind::cancelled), working}); }), Kind::cancelled);
    EXPECT_EQ(ran, std::vector<QString>{"a"});
    // Cancelled while a step failed: no further step runs.
    bool cancelled = false;
    const RawDecodeStep cancelling{"cancels",
                                   [&](const QString& path, qint64, const CancellationCheck&) -> DecodedRawImage {
                                       ran.push_back("cancels");
                                       cancelled = true;
                                       throw ImageRenditionDecodeError::decodingFailed(path);
                                   }};
    EXPECT_EQ(decodeErrorOf([&] { run({cancelling, working}, [&] { return cancelled; }); }), Kind::cancelled);
    EXPECT_EQ(ran, std::vector<QString>{"cancels"});
}

TEST(MediaImageDecoderRAW, AFileWithoutPreviewsFallsBackToTheDemosaicAndLogsEachStep)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("IMG.dng");
    ASSERT_TRUE(test::writeFile(path, test::tinyDNG({.width = 48, .height = 32})));
    const auto target = ImageRenditionTarget::thumbnail(256);
    const MediaEndpointLog log;
    const DecodedRawImage decoded =
        decodeRAW(path, 256, target, RawDecodingPreference::embeddedPreview(),
                  rawDecodeSteps(target, RawDecodingPreference::embeddedPreview(),
                                 EmbeddedPreviewSelection::smallestSatisfyingTarget, LibRawDemosaicSize::half, true),
                  {});
    // Developed (a linear DNG has no mosaic to halve); the gradient survives:
    // red grows to the right.
    EXPECT_EQ(decoded.image.size(), QSize(48, 32));
    EXPECT_EQ(decoded.sourcePixelSize, QSizeF(48, 32));
    EXPECT_LT(qRed(decoded.image.pixel(2, 16)), qRed(decoded.image.pixel(45, 16)));
    const QStringList lines = log.lines();
    for (const QString& step : {EP, IIO, AR}) {
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
            return line.startsWith(QStringLiteral("RAW decoder %1 failed for IMG.dng: ").arg(step));
        })) << step.toStdString();
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("Decoded RAW rendition for IMG.dng using LibRaw Demosaic (preference: "
                                              "embeddedPreview, target: thumbnail(maxDimension: 256), size: 48x32)")))
        << lines.join('\n').toStdString();
}

TEST(MediaImageDecoderRAW, EmbeddedPreviewsAreChosenTurnedAndCroppedToTheRawAspect)
{
    QTemporaryDir dir;
    // A 6000 x 4000 RAW (its pixels left out) with a 160 x 120 thumbnail and
    // a 1920 x 1080 preview.
    const auto write = [&](const QString& name, uint16_t orientation) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::writeFile(path, test::tinyDNG({.width = 6000,
                                                         .height = 4000,
                                                         .previewJPEG = test::tinyJPEG(160, 120, Qt::green),
                                                         .orientation = orientation,
                                                         .subIFDPreviewJPEG = test::tinyJPEG(1920, 1080, Qt::blue),
                                                         .pixelData = false})));
        return path;
    };
    const QString upright = write("UPRIGHT.dng", 1);
    const QString turned = write("TURNED.dng", 6);
    struct Case {
        const char* name;
        const QString& path;
        qint64 bound;
        EmbeddedPreviewSelection selection;
        QSize expected;
        bool fromThumbnail;
    } cases[] = {
        {"large preview, 150 columns off each side",
         upright,
         2048,
         EmbeddedPreviewSelection::smallestSatisfyingTarget,
         {1620, 1080},
         false},
        {"large preview turned", turned, 2048, EmbeddedPreviewSelection::smallestSatisfyingTarget, {1080, 1620}, false},
        {"large preview at a smaller bound",
         upright,
         1024,
         EmbeddedPreviewSelection::smallestSatisfyingTarget,
         {864, 576},
         false},
        {"thumbnail reaches a small bound",
         upright,
         128,
         EmbeddedPreviewSelection::smallestSatisfyingTarget,
         {128, 84},
         true},
        {"smallest whatever the bound", upright, 1024, EmbeddedPreviewSelection::smallest, {160, 106}, true},
        {"smallest turned", turned, 1024, EmbeddedPreviewSelection::smallest, {106, 160}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        const DecodedRawImage decoded = decodeEmbeddedPreview(c.path, c.bound, {}, c.selection);
        const qint64 elapsed = timer.elapsed();
        EXPECT_EQ(decoded.image.size(), c.expected);
        EXPECT_EQ(decoded.sourcePixelSize, QSizeF(6000, 4000));
        const QColor middle = decoded.image.pixelColor(decoded.image.width() / 2, decoded.image.height() / 2);
        EXPECT_EQ(middle.green() > middle.blue(), c.fromThumbnail);
        if (c.fromThumbnail) {
            // A small preview reaching the bound is all that is decoded.
            EXPECT_LT(elapsed, 250);
        }
    }
}

TEST(MediaImageDecoderRAW, AFileLibRawCannotOpenIsShownFromExiv2sPreviews)
{
    QTemporaryDir dir;
    // A camera newer than LibRaw: a 6000 x 4000 RAW, turned a quarter
    // clockwise, with a 160 x 120 thumbnail and a 1800 x 1200 preview.
    const QString path = dir.filePath("NEWER.CR2");
    ASSERT_TRUE(test::writeFile(path, test::tinyDNG({.width = 6000,
                                                     .height = 4000,
                                                     .previewJPEG = test::tinyJPEG(160, 120, Qt::green),
                                                     .orientation = 6,
                                                     .subIFDPreviewJPEG = test::tinyJPEG(1800, 1200, Qt::blue),
                                                     .pixelData = false,
                                                     .dngVersion = false})));
    {
        LibRawHandle libRaw;
        ASSERT_NE(libRaw.open(path), LIBRAW_SUCCESS) << "the fixture must be a file LibRaw refuses";
    }
    const auto thumbnail = ImageRenditionTarget::thumbnail(128);
    struct Case {
        const char* name;
        std::vector<RawDecodeStep> steps;
        qint64 bound;
        QSize expected;
        bool fromThumbnail;
    } cases[] = {
        {"the preview alone", {}, 1024, {682, 1024}, false},
        {"the thumbnail alone", {}, 128, {96, 128}, true},
        {"the thumbnail chain",
         rawDecodeSteps(thumbnail, RawDecodingPreference::embeddedPreview(),
                        EmbeddedPreviewSelection::smallestSatisfyingTarget, LibRawDemosaicSize::half, true),
         128,
         {96, 128},
         true},
        {"the chain preferring LibRaw falls back to the preview",
         rawDecodeSteps(thumbnail, RawDecodingPreference::libRawDemosaic(),
                        EmbeddedPreviewSelection::smallestSatisfyingTarget, LibRawDemosaicSize::half, true),
         128,
         {96, 128},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedRawImage decoded =
            c.steps.empty()
                ? decodeEmbeddedPreview(path, c.bound, {}, EmbeddedPreviewSelection::smallestSatisfyingTarget)
                : decodeRAW(path, c.bound, thumbnail, RawDecodingPreference::embeddedPreview(), c.steps, {});
        // Turned as the file's EXIF orientation says; the RAW image's size
        // is LibRaw's to tell.
        EXPECT_EQ(decoded.image.size(), c.expected);
        EXPECT_EQ(decoded.sourcePixelSize, std::nullopt);
        const QColor middle = decoded.image.pixelColor(decoded.image.width() / 2, decoded.image.height() / 2);
        EXPECT_EQ(middle.green() > middle.blue(), c.fromThumbnail);
    }

    // A file neither library reads still fails as undecodable.
    const QString garbage = dir.filePath("GARBAGE.CR2");
    ASSERT_TRUE(test::writeFile(garbage, QByteArray(4096, 'x')));
    EXPECT_EQ(decodeErrorOf(
                  [&] { decodeEmbeddedPreview(garbage, 128, {}, EmbeddedPreviewSelection::smallestSatisfyingTarget); }),
              Kind::decodingFailed);
}

TEST(MediaImageDecoderRAW, APreviewsOwnOrientationWinsOverTheRawFilesUnlessItIsNormal)
{
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    // A 640 x 360 preview stamped with an orientation of its own, in a RAW
    // file of the same aspect whose own orientation is a quarter turn
    // clockwise.
    const auto previewWithOrientation = [&](int orientation) {
        const QString path = dir.filePath(QStringLiteral("preview-%1.jpg").arg(orientation));
        EXPECT_TRUE(test::writeFile(path, test::tinyJPEG(640, 360, Qt::blue)));
        QProcess exiftool;
        exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                                    QStringLiteral("-Orientation#=%1").arg(orientation), path});
        EXPECT_TRUE(exiftool.waitForFinished(30000) && exiftool.exitCode() == 0);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    struct Case {
        int previewOrientation;
        QSize expected;
    } cases[] = {
        {1, {360, 640}}, // counts as none: the RAW file's quarter turn applies
        {3, {640, 360}}, // the preview's half turn, not the RAW file's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previewOrientation);
        const QString path = dir.filePath(QStringLiteral("RAW-%1.dng").arg(c.previewOrientation));
        ASSERT_TRUE(
            test::writeFile(path, test::tinyDNG({.width = 1600,
                                                 .height = 900,
                                                 .orientation = 6,
                                                 .subIFDPreviewJPEG = previewWithOrientation(c.previewOrientation),
                                                 .pixelData = false})));
        const DecodedRawImage decoded =
            decodeEmbeddedPreview(path, 1024, {}, EmbeddedPreviewSelection::smallestSatisfyingTarget);
        EXPECT_EQ(decoded.image.size(), c.expected);
    }
}

TEST(MediaImageDecoderRAW, ADamagedFileDeclaringHugeDimensionsIsRefusedBeforeUnpacking)
{
    QTemporaryDir dir;
    // Half a kilobyte declaring 20000 x 4000 pixels of 16-bit RGB behind a
    // lossless JPEG that is not there: LibRaw unpacks nothing without
    // complaint and then develops 80 megapixels of zeros, some 3 s and
    // 600 MB for nothing.
    const QString damaged = dir.filePath("DAMAGED.dng");
    ASSERT_TRUE(test::writeFile(damaged,
                                test::tinyDNG({.width = 20000, .height = 4000, .pixelData = false, .compression = 7})));
    const QString whole = dir.filePath("WHOLE.dng");
    ASSERT_TRUE(test::writeFile(whole, test::tinyDNG({.width = 48, .height = 32})));

    LibRawHandle damagedHandle;
    ASSERT_EQ(damagedHandle.open(damaged), LIBRAW_SUCCESS);
    EXPECT_FALSE(damagedHandle.rawDataFitsFile());
    LibRawHandle wholeHandle;
    ASSERT_EQ(wholeHandle.open(whole), LIBRAW_SUCCESS);
    EXPECT_TRUE(wholeHandle.rawDataFitsFile());
    EXPECT_EQ(wholeHandle->params.max_raw_memory_mb, LibRawHandle::memoryLimitMegabytes);

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(decodeErrorOf([&] { decodeLibRawDemosaic(damaged, 512, {}, LibRawDemosaicSize::half); }),
              Kind::decodingFailed);
    const auto target = ImageRenditionTarget::thumbnail(512);
    EXPECT_TRUE(decodeErrorOf([&] {
        decodeRAW(damaged, 512, target, RawDecodingPreference::libRawDemosaic(),
                  rawDecodeSteps(target, RawDecodingPreference::libRawDemosaic(),
                                 EmbeddedPreviewSelection::smallestSatisfyingTarget, LibRawDemosaicSize::half, true),
                  {});
    }));
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST(MediaImageDecoderRAW, ACancellationStopsLibRawThroughItsProgressCallback)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("IMG.dng");
    ASSERT_TRUE(test::writeFile(path, test::tinyDNG({.width = 480, .height = 320})));
    // Outside LibRaw the demosaic polls its check five times: at its start
    // and around its two phases; every other poll comes from LibRaw's
    // progress callback. The last poll is the demosaic's own, after LibRaw
    // has finished.
    int polls = 0;
    const DecodedRawImage decoded = decodeLibRawDemosaic(
        path, 1000, [&] { return ++polls, false; }, LibRawDemosaicSize::full);
    EXPECT_EQ(decoded.image.size(), QSize(480, 320));
    ASSERT_GT(polls, 5 + 2) << "LibRaw's progress callback polls the check";

    // Cancelled from LibRaw's last progress report on: LibRaw stops, the
    // step and the chain end cancelled, and no further step runs.
    const int cancelFrom = polls - 1;
    int cancelledPolls = 0;
    bool laterStepRan = false;
    const RawDecodeStep later{"later", [&](const QString&, qint64, const CancellationCheck&) {
                                  laterStepRan = true;
                                  return DecodedRawImage{};
                              }};
    const RawDecodeStep demosaic{LR, [](const QString& file, qint64 bound, const CancellationCheck& c) {
                                     return decodeLibRawDemosaic(file, bound, c, LibRawDemosaicSize::full);
                                 }};
    EXPECT_EQ(decodeErrorOf([&] {
                  decodeRAW(path, 1000, ImageRenditionTarget::display(1000), RawDecodingPreference::libRawDemosaic(),
                            {demosaic, later}, [&] { return ++cancelledPolls >= cancelFrom; });
              }),
              Kind::cancelled);
    // LibRaw stopped at its report: only the step's own poll followed.
    EXPECT_EQ(cancelledPolls, cancelFrom + 1);
    EXPECT_FALSE(laterStepRan);
}

TEST(MediaImageDecoderRAW, PlatformRAWStepsFailSoTheChainMovesOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("IMG.dng");
    ASSERT_TRUE(test::writeFile(path, test::tinyDNG()));
    EXPECT_EQ(decodeErrorOf([&] { decodeAppleRAW(path, 100, {}, std::nullopt); }), Kind::decodingFailed);
    const RawDecodeStep version9 = appleRAWVersionStep(AppleRAWDecoderVersion::version9);
    EXPECT_EQ(version9.name, QStringLiteral("Apple RAW 9 (Core Image)"));
    EXPECT_EQ(decodeErrorOf([&] { version9.decode(path, 100, {}); }), Kind::decodingFailed);
    EXPECT_EQ(decodeErrorOf([&] {
                  decodeAppleRAW(
                      path, 100, [] { return true; }, std::nullopt);
              }),
              Kind::cancelled);
    const auto target = ImageRenditionTarget::display(100);
    const auto preference = RawDecodingPreference::appleRAW(AppleRAWDecoderVersion::version9);
    const DecodedRawImage decoded = decodeRAW(
        path, 100, target, preference,
        rawDecodeSteps(target, preference, EmbeddedPreviewSelection::smallest, LibRawDemosaicSize::half, false), {});
    EXPECT_EQ(decoded.image.size(), QSize(48, 32));
}

TEST(MediaImageDecoderRAW, ProcessingDecodesWithinTheBoundOrAtFullSize)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath("F.DNG");
    ASSERT_TRUE(test::writeFile(raw, test::tinyDNG({.width = 48, .height = 32, .previewJPEG = test::tinyJPEG()})));
    // Never from the embedded preview: the image is the RAW's own.
    const QImage bounded = decodeRAWForProcessing(raw, 24, false, RawDecodingPreference::imageIO());
    EXPECT_EQ(bounded.size(), QSize(24, 16));
    const QImage larger = decodeRAWForProcessing(raw, 40, false, RawDecodingPreference::embeddedPreview());
    EXPECT_EQ(larger.size(), QSize(40, 26));
    const QImage full = decodeRAWForProcessing(raw, 1, true, RawDecodingPreference::libRawDemosaic());
    EXPECT_EQ(full.size(), QSize(48, 32));
    EXPECT_TRUE(full.colorSpace().isValid());
    EXPECT_LT(qRed(full.pixel(2, 16)), qRed(full.pixel(45, 16)));

    const QString notRaw = dir.filePath("G.CR2");
    ASSERT_TRUE(test::writeFile(notRaw, "garbage"));
    EXPECT_EQ(decodeErrorOf([&] { decodeRAWForProcessing(notRaw, 100, false, RawDecodingPreference::imageIO()); }),
              Kind::decodingFailed);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(decodeRAWForProcessing(raw, 100, false, RawDecodingPreference::imageIO(), stop.get_token()),
                 CancellationError);
}

} // namespace raw_decode_tests
} // namespace kestrum
