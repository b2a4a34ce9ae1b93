// Processed images and video frames: every processed type of the file-type
// table decodes to a bounded thumbnail and reports its pixel size, each
// from a fixture made here (Qt, heif-enc, cjxl, ffmpeg); files' own
// thumbnails are used where asked; video frames come from one second in,
// turned as the video is shown.

#include "Kestrum/model/MediaFileTypes.h"
#include "Kestrum/renditions/HEIFImageSource.h"
#include "Kestrum/renditions/ImageRenditionDecodeError.h"
#include "Kestrum/renditions/ImageSource.h"
#include "Kestrum/renditions/MediaImageDecoder.h"

#include "DecodeErrorOf.h"
#include "TinyDNG.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrum {
namespace processed_decode_tests {

using test::decodeErrorOf;

using namespace MediaImageDecoder;
using Kind = ImageRenditionDecodeError::Kind;

const QColor red(220, 30, 30);
const QColor green(30, 200, 40);
const QColor blue(30, 40, 220);
const QColor yellow(230, 220, 30);

// One colour per quadrant: red, green above; blue, yellow below.
QImage quadrants(QSize size, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool top = y < size.height() / 2;
            const bool left = x < size.width() / 2;
            image.setPixelColor(x, y, top ? (left ? red : green) : (left ? blue : yellow));
        }
    return image;
}

bool near(const QColor& a, const QColor& b, int tolerance = 50)
{
    return std::abs(a.red() - b.red()) < tolerance && std::abs(a.green() - b.green()) < tolerance &&
           std::abs(a.blue() - b.blue()) < tolerance;
}

void expectQuadrants(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    EXPECT_TRUE(near(image.pixelColor(w / 4, h / 4), red)) << "top left";
    EXPECT_TRUE(near(image.pixelColor(3 * w / 4, h / 4), green)) << "top right";
    EXPECT_TRUE(near(image.pixelColor(w / 4, 3 * h / 4), blue)) << "bottom left";
    EXPECT_TRUE(near(image.pixelColor(3 * w / 4, 3 * h / 4), yellow)) << "bottom right";
}

bool hasTool(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// Runs a tool to its end; true when it succeeded.
bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// Writes `image` as a file of `extension` in `dir`, through Qt or the
// tool that encodes the format; the tool's name when it is missing.
struct Fixture {
    QString path;
    QString missingTool;
};
Fixture writeImage(const QTemporaryDir& dir, const QImage& image, const QString& extension, const QString& stem,
                   const QStringList& extraArguments = {})
{
    const QString path = dir.filePath(stem + u'.' + extension);
    const QString png = dir.filePath(stem + QStringLiteral("-source.png"));
    const QString lower = extension.toLower();
    if (lower == u"heic" || lower == u"heif" || lower == u"hif" || lower == u"avif" || lower == u"jxl" ||
        lower == u"gif") {
        // Qt writes no GIF: ffmpeg does.
        const QString tool = lower == u"jxl"   ? QStringLiteral("cjxl")
                             : lower == u"gif" ? QStringLiteral("ffmpeg")
                                               : QStringLiteral("heif-enc");
        if (!hasTool(tool))
            return {path, tool};
        EXPECT_TRUE(image.save(png, "PNG"));
        if (lower == u"gif") {
            // A palette of the picture's own colours, without dithering.
            runTool(tool, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                           png, QStringLiteral("-vf"),
                           QStringLiteral("split[a][b];[a]palettegen[p];[b][p]paletteuse=dither=none"), path});
        } else if (lower == u"jxl") {
            runTool(tool, QStringList{png, path, QStringLiteral("-q"), QStringLiteral("90")} + extraArguments);
        } else {
            // heif-enc names its output by the format; the extension is ours.
            const QString encoded =
                dir.filePath(stem + (lower == u"avif" ? QStringLiteral("-enc.avif") : QStringLiteral("-enc.heic")));
            runTool(tool, QStringList{QStringLiteral("-q"), QStringLiteral("90")} + extraArguments +
                              QStringList{png, QStringLiteral("-o"), encoded});
            QFile::rename(encoded, path);
        }
        return {path, {}};
    }
    const QByteArray format = lower == u"jpg"   ? QByteArray("JPEG")
                              : lower == u"tif" ? QByteArray("TIFF")
                                                : lower.toLatin1().toUpper();
    EXPECT_TRUE(image.save(path, format.constData(), 95)) << format.constData();
    return {path, {}};
}

TEST(MediaImageDecoderProcessed, EveryProcessedTypeDecodesToAThumbnailAndReportsItsPixelSize)
{
    QTemporaryDir dir;
    const QImage picture = quadrants({300, 200});
    QStringList skipped;
    for (const std::u16string_view entry : processedFileExtensions) {
        const QString extension = QStringView(entry).toString();
        SCOPED_TRACE(extension.toStdString());
        const Fixture fixture = writeImage(dir, picture, extension, QStringLiteral("IMG-") + extension);
        if (!fixture.missingTool.isEmpty()) {
            skipped << extension;
            continue;
        }
        const std::unique_ptr<ImageSource> source = ImageSource::fromFile(fixture.path);
        ASSERT_TRUE(source);
        EXPECT_EQ(pixelSize(*source), QSize(300, 200));
        EXPECT_EQ(subsampleFactor(*source, 100), 2);

        const QImage fromFile =
            decodeProcessedThumbnail(*source, fixture.path, 100, ProcessedImageDecodingPreference::fullImage);
        EXPECT_EQ(fromFile.size(), QSize(100, 66));
        expectQuadrants(fromFile);
        const QImage fromData =
            decodeProcessedThumbnailFromData(fixture.path, 100, ProcessedImageDecodingPreference::embeddedThumbnail);
        EXPECT_EQ(fromData.size(), QSize(100, 66));
        expectQuadrants(fromData);
        const QImage full = decodeFullProcessedImage(fixture.path);
        EXPECT_EQ(full.size(), QSize(300, 200));
        expectQuadrants(full);
    }
    if (!skipped.isEmpty())
        GTEST_SKIP() << "no encoder installed for " << skipped.join(", ").toStdString();
}

TEST(MediaImageDecoderProcessed, TheTypeOfTheDataDecidesNotTheName)
{
    if (!hasTool("heif-enc") || !hasTool("cjxl"))
        GTEST_SKIP() << "heif-enc or cjxl is not installed";
    QTemporaryDir dir;
    const QImage picture = quadrants({120, 80});
    struct Case {
        QString extension;
        QString misnamedAs;
        QString type;
    } cases[] = {
        {"heic", "jpg", "public.heic"}, {"avif", "heic", "public.avif"}, {"jxl", "png", "public.jpeg-xl"},
        {"png", "jxl", "public.png"},   {"jpg", "tif", "public.jpeg"},   {"webp", "jpg", "org.webmproject.webp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension.toStdString());
        const Fixture fixture = writeImage(dir, picture, c.extension, QStringLiteral("TYPE-") + c.extension);
        const QString misnamed = dir.filePath(QStringLiteral("MISNAMED-%1.%2").arg(c.extension, c.misnamedAs));
        ASSERT_TRUE(QFile::copy(fixture.path, misnamed));
        const std::unique_ptr<ImageSource> source = ImageSource::fromFile(misnamed);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->typeIdentifier(), c.type);
        EXPECT_EQ(decodeProcessedThumbnail(*source, misnamed, 60, ProcessedImageDecodingPreference::fullImage).size(),
                  QSize(60, 40));
    }
    const QString garbage = dir.filePath("GARBAGE.jpg");
    ASSERT_TRUE(test::writeFile(garbage, QByteArray(2048, 'x')));
    EXPECT_FALSE(ImageSource::fromFile(garbage));
    EXPECT_EQ(decodeErrorOf(
                  [&] { decodeProcessedThumbnailFromData(garbage, 100, ProcessedImageDecodingPreference::fullImage); }),
              Kind::decodingFailed);
    EXPECT_EQ(decodeErrorOf([&] { decodeFullProcessedImage(garbage); }), Kind::decodingFailed);
    EXPECT_EQ(decodeErrorOf([&] { decodeFullProcessedImage(dir.path()); }), Kind::decodingFailed);
    EXPECT_THROW(
        decodeProcessedThumbnailFromData(dir.filePath("missing.jpg"), 100, ProcessedImageDecodingPreference::fullImage),
        std::system_error);
}

TEST(MediaImageDecoderProcessed, AJPEGsEXIFThumbnailServesTheEmbeddedThumbnailPreference)
{
    if (!hasTool("exiftool"))
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("IMG.jpg");
    ASSERT_TRUE(quadrants({600, 400}).save(path, "JPEG", 90));
    const QString thumbnail = dir.filePath("thumb.jpg");
    ASSERT_TRUE(test::writeFile(thumbnail, test::tinyJPEG(160, 120, Qt::magenta)));
    ASSERT_TRUE(runTool("exiftool", {"-q", "-overwrite_original", "-ThumbnailImage<=" + thumbnail, path}));

    const std::unique_ptr<ImageSource> source = ImageSource::fromFile(path);
    ASSERT_TRUE(source);
    const QImage embedded =
        decodeProcessedThumbnail(*source, path, 512, ProcessedImageDecodingPreference::embeddedThumbnail);
    EXPECT_EQ(embedded.size(), QSize(160, 120)) << "the file's own thumbnail, even below the bound";
    EXPECT_TRUE(near(embedded.pixelColor(80, 60), QColor(Qt::magenta)));
    const QImage whole = decodeProcessedThumbnail(*source, path, 512, ProcessedImageDecodingPreference::fullImage);
    EXPECT_EQ(whole.size(), QSize(512, 341));
    expectQuadrants(whole);
}

TEST(MediaImageDecoderProcessed, AHEIFThumbnailItemIsUsedQuicklyExceptForHighBitDepth)
{
    if (!hasTool("heif-enc"))
        GTEST_SKIP() << "heif-enc is not installed";
    QTemporaryDir dir;
    const Fixture eightBit =
        writeImage(dir, quadrants({1800, 1200}), "heic", "EIGHT", {QStringLiteral("-t"), QStringLiteral("96")});
    // heif-enc makes 10-bit files from 16-bit input.
    const Fixture tenBit = writeImage(dir, quadrants({240, 160}, QImage::Format_RGBX64), "heic", "TEN",
                                      {QStringLiteral("-t"), QStringLiteral("96")});

    const std::unique_ptr<ImageSource> eight = ImageSource::fromFile(eightBit.path);
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->depth(), 8);
    EXPECT_FALSE(isHighBitDepthHEIF(*eight));
    QElapsedTimer timer;
    timer.start();
    const QImage thumbnail =
        decodeProcessedThumbnail(*eight, eightBit.path, 512, ProcessedImageDecodingPreference::embeddedThumbnail);
    const qint64 thumbnailTime = timer.restart();
    const QImage whole =
        decodeProcessedThumbnail(*eight, eightBit.path, 512, ProcessedImageDecodingPreference::fullImage);
    const qint64 wholeTime = timer.elapsed();
    EXPECT_EQ(thumbnail.size(), QSize(96, 64));
    expectQuadrants(thumbnail);
    EXPECT_EQ(whole.size(), QSize(512, 341));
    expectQuadrants(whole);
    // The thumbnail item is decoded alone, not the 1800 x 1200 image.
    EXPECT_LT(thumbnailTime * 3, std::max<qint64>(wholeTime, 1)) << thumbnailTime << " ms against " << wholeTime;

    const std::unique_ptr<ImageSource> ten = ImageSource::fromFile(tenBit.path);
    ASSERT_TRUE(ten);
    EXPECT_TRUE(isHighBitDepthHEIF(*ten));
    const QImage fromFull =
        decodeProcessedThumbnail(*ten, tenBit.path, 200, ProcessedImageDecodingPreference::embeddedThumbnail);
    EXPECT_EQ(fromFull.size(), QSize(200, 133));
    expectQuadrants(fromFull);
}

// The 'ftyp' box that starts an ISO media file: its size, major brand, a
// minor version of 0 and its compatible brands.
QByteArray ftypBox(const QByteArray& major, const QList<QByteArray>& compatible)
{
    QByteArray box = "ftyp" + major + QByteArray(4, '\0');
    for (const QByteArray& brand : compatible)
        box += brand;
    const quint32 size = quint32(box.size() + 4);
    const char sizeBytes[4] = {char(size >> 24), char((size >> 16) & 0xFF), char((size >> 8) & 0xFF),
                               char(size & 0xFF)};
    return QByteArray(sizeBytes, 4) + box;
}

TEST(MediaImageDecoderProcessed, AHEIFWhoseMajorBrandNamesNoCodingIsReadByLibheif)
{
    // 'mif1' names no coding, so libheif answers "maybe": a compatible brand
    // it reads decides, and other ISO media files stay away from it.
    struct Case {
        const char* name;
        QByteArray head;
        bool heif;
    } cases[] = {
        {"heic", ftypBox("heic", {"mif1", "heic"}), true},
        {"mif1 with heic", ftypBox("mif1", {"mif1", "heic", "miaf"}), true},
        {"mif1 with avif", ftypBox("mif1", {"avif", "mif1", "miaf"}), true},
        {"mif1 with heic after five brands", ftypBox("mif1", {"mif1", "MiHE", "MiPr", "miaf", "MiHB", "heic"}), true},
        {"mif1 naming no coding", ftypBox("mif1", {"mif1", "miaf"}), false},
        {"mif1 with heic beyond its box", ftypBox("mif1", {"mif1"}) + QByteArray("\0\0\0\x08heic", 8), false},
        {"MP4 video", ftypBox("isom", {"isom", "iso2", "avc1", "mp41"}), false},
        {"QuickTime video", ftypBox("qt  ", {"qt  "}), false},
        {"CR3", ftypBox("crx ", {"crx ", "isom"}), false},
        {"cut before its major brand", ftypBox("mif1", {"heic"}).left(10), false},
        {"JPEG", test::tinyJPEG().left(128), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HEIFImageSource::recognises(c.head), c.heif);
    }

    if (!hasTool("heif-enc"))
        GTEST_SKIP() << "heif-enc is not installed";
    QTemporaryDir dir;
    // libheif's encoder writes 'heic' as the major brand, 'mif1' and 'heic'
    // among the compatible ones; cameras write 'mif1' first.
    const Fixture encoded = writeImage(dir, quadrants({120, 80}), "heic", "ENCODED");
    QFile file(encoded.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.mid(4, 8), "ftypheic");
    bytes.replace(8, 4, "mif1");
    const QString path = dir.filePath("MIF1.HIF");
    ASSERT_TRUE(test::writeFile(path, bytes));
    if (hasTool("heif-convert")) {
        // libheif's own converter reads the file as it stands.
        const QString png = dir.filePath("peer.png");
        ASSERT_TRUE(runTool("heif-convert", {path, png}));
        EXPECT_EQ(QImage(png).size(), QSize(120, 80));
    }

    const std::unique_ptr<ImageSource> source = ImageSource::fromFile(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->typeIdentifier(), "public.heif");
    EXPECT_EQ(pixelSize(*source), QSize(120, 80));
    const QImage thumbnail = decodeProcessedThumbnail(*source, path, 60, ProcessedImageDecodingPreference::fullImage);
    EXPECT_EQ(thumbnail.size(), QSize(60, 40));
    expectQuadrants(thumbnail);
    const QImage fromData = decodeProcessedThumbnailFromData(path, 60, ProcessedImageDecodingPreference::fullImage);
    EXPECT_EQ(fromData.size(), QSize(60, 40));
    expectQuadrants(fromData);
}

// A JPEG start marker and sparse gigabytes of zeros: libjpeg would search
// the whole file for its next marker before failing, holding a decode slot
// for tens of seconds. It is refused after a bounded read.
TEST(MediaImageDecoderProcessed, AJPEGOfZerosIsRefusedWithoutScanningIt)
{
    QTemporaryDir dir;
    const QString zeros = dir.filePath("ZEROS.JPG");
    ASSERT_TRUE(test::writeFile(zeros, QByteArray("\xff\xd8", 2)));
    ASSERT_TRUE(QFile(zeros).resize(qint64(4) << 30));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(ImageSource::fromFile(zeros));
    EXPECT_EQ(decodeErrorOf([&] { decodeFullProcessedImage(zeros); }), Kind::decodingFailed);
    EXPECT_LT(timer.elapsed(), 3000);
}

TEST(MediaImageDecoderProcessed, ACancelledDecodeEndsBeforeDecoding)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("IMG.png");
    ASSERT_TRUE(quadrants({60, 40}).save(path, "PNG"));
    const CancellationCheck cancelled = [] { return true; };
    const std::unique_ptr<ImageSource> source = ImageSource::fromFile(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(decodeErrorOf([&] {
                  decodeProcessedThumbnail(*source, path, 10, ProcessedImageDecodingPreference::fullImage, cancelled);
              }),
              Kind::cancelled);
    EXPECT_EQ(decodeErrorOf([&] {
                  decodeProcessedThumbnailFromData(path, 10, ProcessedImageDecodingPreference::fullImage, cancelled);
              }),
              Kind::cancelled);
    EXPECT_EQ(decodeErrorOf([&] { decodeFullProcessedImage(path, cancelled); }), Kind::cancelled);
    EXPECT_EQ(decodeErrorOf([&] { decodeVideoFrame(path, 10, cancelled); }), Kind::cancelled);
}

// A video made by ffmpeg from a filter graph.
QString makeVideo(const QTemporaryDir& dir, const QString& name, const QString& graph, const QStringList& extra = {})
{
    const QString path = dir.filePath(name);
    runTool("ffmpeg", QStringList{"-v", "error", "-y", "-filter_complex", graph, "-c:v", "mpeg4", "-q:v", "2"} + extra +
                          QStringList{path});
    return path;
}

TEST(MediaImageDecoderProcessed, VideoFramesComeFromOneSecondInTurnedAsShown)
{
    if (!hasTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    // Red for the first second, blue for the next.
    const QString twoSeconds = makeVideo(
        dir, "TWO.mp4", "color=c=red:s=64x48:r=10:d=1[a];color=c=blue:s=64x48:r=10:d=1[b];[a][b]concat=n=2:v=1");
    const QImage atOneSecond = decodeVideoFrame(twoSeconds, 32);
    EXPECT_EQ(atOneSecond.size(), QSize(32, 24));
    EXPECT_TRUE(near(atOneSecond.pixelColor(16, 12), QColor(Qt::blue))) << "the frame at one second";

    // Shorter than a second: the first frame.
    const QString short_ = makeVideo(dir, "SHORT.mp4", "color=c=red:s=64x48:r=10:d=0.5");
    const QImage first = decodeVideoFrame(short_, 1000);
    EXPECT_EQ(first.size(), QSize(64, 48));
    EXPECT_TRUE(near(first.pixelColor(32, 24), QColor(Qt::red)));

    // A display matrix turns the frame as ffmpeg itself shows it: red on the
    // left, blue on the right as stored.
    const QString stored =
        makeVideo(dir, "STORED.mp4", "color=c=red:s=64x48:r=10:d=2,drawbox=x=32:y=0:w=32:h=48:color=blue:t=fill");
    const QString rotated = dir.filePath("ROTATED.mp4");
    ASSERT_TRUE(
        runTool("ffmpeg", {"-v", "error", "-y", "-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=90", rotated}));
    const QString shown = dir.filePath("shown.png");
    ASSERT_TRUE(runTool("ffmpeg", {"-v", "error", "-y", "-ss", "1", "-i", rotated, "-frames:v", "1", shown}));
    const QImage peer(shown);
    ASSERT_EQ(peer.size(), QSize(48, 64));
    const QImage turned = decodeVideoFrame(rotated, 32);
    ASSERT_EQ(turned.size(), QSize(24, 32));
    for (const auto& [x, y] : {std::pair{0.5, 0.2}, std::pair{0.5, 0.8}}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(near(turned.pixelColor(int(x * 24), int(y * 32)), peer.pixelColor(int(x * 48), int(y * 64))));
    }

    const QString notVideo = dir.filePath("NOT.mp4");
    ASSERT_TRUE(test::writeFile(notVideo, QByteArray(4096, 'v')));
    EXPECT_EQ(decodeErrorOf([&] { decodeVideoFrame(notVideo, 100); }), Kind::decodingFailed);
}

// FFmpeg's converters write past the end of a row whose width is not a
// multiple of their block: frames of every narrow width, converted as they
// are stored (H.264 in 4:2:0, as phones record) and scaled down from a
// larger frame, fill their image exactly to the last pixel of the last row.
// The overrun itself is written by FFmpeg's assembly, which the address
// sanitizer does not see: an unpadded buffer shows as a wrong edge instead.
TEST(MediaImageDecoderProcessed, VideoFramesOfEveryWidthFillTheirImageExactly)
{
    if (!hasTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    const auto makeClip = [&](const QString& name, QSize size) {
        const QString path = dir.filePath(name);
        const bool made =
            runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                               QStringLiteral("color=c=green:s=%1x%2:r=10:d=0.3").arg(size.width()).arg(size.height()),
                               "-pix_fmt", "yuv420p", "-c:v", "libx264", path});
        return made ? path : QString();
    };
    const auto expectFilled = [](const QImage& image, QSize size) {
        ASSERT_EQ(image.size(), size);
        EXPECT_TRUE(near(image.pixelColor(0, 0), QColor(0, 128, 0)));
        EXPECT_TRUE(near(image.pixelColor(size.width() - 1, size.height() - 1), QColor(0, 128, 0)));
    };

    struct Case {
        QSize stored;
        qint64 bound;
        QSize expected;
    };
    std::vector<Case> cases{{{8, 8}, 1000, {8, 8}}, {{360, 640}, 1024, {360, 640}}};
    for (int width = 2; width <= 48; width += 2)
        cases.push_back({{width, 16}, 1000, {width, 16}});
    for (int width = 1; width <= 48; ++width)
        cases.push_back({{48, 48}, width, {width, width}});
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2 at %3").arg(c.stored.width()).arg(c.stored.height()).arg(c.bound).toStdString());
        const QString clip =
            dir.filePath(QStringLiteral("CLIP_%1x%2.MP4").arg(c.stored.width()).arg(c.stored.height()));
        if (!QFileInfo::exists(clip)) {
            ASSERT_EQ(makeClip(QFileInfo(clip).fileName(), c.stored), clip);
        }
        expectFilled(decodeVideoFrame(clip, c.bound), c.expected);
    }
}

} // namespace processed_decode_tests
} // namespace kestrum
