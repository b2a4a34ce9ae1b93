// Scaled decoding of JPEG files and of the JPEG previews of DNG files: the
// image comes out at exactly the size that fits the bound once turned as the
// file says, never smaller, turned the right way, and as good as a full
// decode scaled down smoothly.

#include "Kestrum/renditions/ImageSource.h"
#include "Kestrum/renditions/MediaImageDecoder.h"
#include "Kestrum/renditions/RawDecodingPreference.h"
#include "Kestrum/renditions/TIFFJPEGStrip.h"

#include "TinyDNG.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kestrum {
namespace {

const QColor red(220, 30, 30);
const QColor green(30, 200, 40);
const QColor blue(30, 40, 220);
const QColor yellow(230, 220, 30);

// 600 x 400 pixels, one colour per quadrant (red, green above; blue, yellow
// below), with fine diagonal stripes that a decode at too small a scale
// would blur away.
QImage quadrantImage()
{
    QImage image(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor base = y < 200 ? (x < 300 ? red : green) : (x < 300 ? blue : yellow);
            const int stripe = ((x + y) / 6) % 2 ? 25 : -25;
            image.setPixel(x, y,
                           qRgb(std::clamp(base.red() + stripe, 0, 255), std::clamp(base.green() + stripe, 0, 255),
                                std::clamp(base.blue() + stripe, 0, 255)));
        }
    }
    return image;
}

QByteArray quadrantJPEG()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    quadrantImage().save(&buffer, "JPEG", 95);
    return bytes;
}

// The colours of the displayed image's four quadrants for each orientation
// of the stored one (EXIF: 6 is a quarter turn clockwise, 8 counter-clockwise).
struct Quadrants {
    QColor topLeft, topRight, bottomLeft, bottomRight;
};
Quadrants quadrantsFor(int orientation)
{
    switch (orientation) {
    case 3:
        return {yellow, blue, green, red};
    case 6:
        return {blue, red, yellow, green};
    case 8:
        return {green, yellow, red, blue};
    default:
        return {red, green, blue, yellow};
    }
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// The average of a block of pixels around a point, which evens out the stripes.
QColor averageAround(const QImage& image, int cx, int cy)
{
    const int r = std::max(2, std::min(image.width(), image.height()) / 12);
    long sum[3] = {0, 0, 0};
    int count = 0;
    for (int y = cy - r; y <= cy + r; ++y) {
        for (int x = cx - r; x <= cx + r; ++x) {
            const QRgb p = image.pixel(x, y);
            sum[0] += qRed(p);
            sum[1] += qGreen(p);
            sum[2] += qBlue(p);
            ++count;
        }
    }
    return QColor(int(sum[0] / count), int(sum[1] / count), int(sum[2] / count));
}

void expectQuadrants(const QImage& image, int orientation)
{
    const Quadrants expected = quadrantsFor(orientation);
    const int w = image.width();
    const int h = image.height();
    EXPECT_TRUE(near(averageAround(image, w / 4, h / 4), expected.topLeft)) << "top left";
    EXPECT_TRUE(near(averageAround(image, 3 * w / 4, h / 4), expected.topRight)) << "top right";
    EXPECT_TRUE(near(averageAround(image, w / 4, 3 * h / 4), expected.bottomLeft)) << "bottom left";
    EXPECT_TRUE(near(averageAround(image, 3 * w / 4, 3 * h / 4), expected.bottomRight)) << "bottom right";
}

// The mean difference per channel from the same file decoded whole by Qt,
// turned, and scaled smoothly to the same size.
double meanDifferenceFromFullDecode(const QImage& image, const QByteArray& jpeg, int orientation)
{
    QImage reference = QImage::fromData(jpeg);
    switch (orientation) {
    case 3:
        reference = reference.transformed(QTransform().rotate(180));
        break;
    case 6:
        reference = reference.transformed(QTransform().rotate(90));
        break;
    case 8:
        reference = reference.transformed(QTransform().rotate(270));
        break;
    default:
        break;
    }
    reference = reference.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
    const QImage ours = image.convertToFormat(QImage::Format_RGB32);
    double total = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    }
    return total / (3.0 * ours.width() * ours.height());
}

struct ScaledCase {
    int orientation;
    qint64 bound;
    QSize expected; // as displayed
};

// Bounds that land on libjpeg's scales exactly (75: 1/8), just below them
// (299: decoded at 4/8, then scaled by one pixel; 74: at 1/8), between them
// (100: at 2/8), and above the image (left whole).
const std::vector<ScaledCase> scaledCases{
    {1, 100, {100, 66}},   {1, 299, {299, 199}}, {1, 75, {75, 50}},    {1, 74, {74, 49}},
    {3, 100, {100, 66}},   {6, 100, {66, 100}},  {6, 299, {199, 299}}, {6, 74, {49, 74}},
    {6, 1000, {400, 600}}, {8, 100, {66, 100}},  {8, 299, {199, 299}}, {8, 75, {50, 75}},
};

bool stampOrientation(const QString& path, int orientation)
{
    QProcess exiftool;
    exiftool.start("exiftool",
                   {"-q", "-q", "-overwrite_original", QStringLiteral("-Orientation#=%1").arg(orientation), path});
    return exiftool.waitForFinished(30000) && exiftool.exitStatus() == QProcess::NormalExit && exiftool.exitCode() == 0;
}

TEST(ScaledDecode, JpegFilesDecodeAtTheirBoundTurnedAndNeverSmaller)
{
    QTemporaryDir dir;
    const QByteArray jpeg = quadrantJPEG();
    for (const ScaledCase& c : scaledCases) {
        SCOPED_TRACE(QStringLiteral("orientation %1, bound %2").arg(c.orientation).arg(c.bound).toStdString());
        const QString path = dir.filePath(QStringLiteral("IMG_%1.jpg").arg(c.orientation));
        if (!QFileInfo::exists(path)) {
            ASSERT_TRUE(test::writeFile(path, jpeg));
            if (c.orientation != 1) {
                ASSERT_TRUE(stampOrientation(path, c.orientation));
            }
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stamped = file.readAll();
        const std::unique_ptr<ImageSource> source = ImageSource::fromFile(path);
        ASSERT_TRUE(source);
        const QImage fromFile = MediaImageDecoder::decodeProcessedThumbnail(
            *source, path, c.bound, ProcessedImageDecodingPreference::fullImage);
        const QImage fromData = MediaImageDecoder::decodeProcessedThumbnailFromData(
            path, c.bound, ProcessedImageDecodingPreference::fullImage);
        for (const QImage& image : {fromFile, fromData}) {
            ASSERT_EQ(image.size(), c.expected);
            expectQuadrants(image, c.orientation);
            EXPECT_LT(meanDifferenceFromFullDecode(image, stamped, c.orientation), 5.0);
        }
    }
}

// The large preview of a DNG, kept as one JPEG strip in a sub-directory, is
// decoded to the bound and turned as the DNG says.
TEST(ScaledDecode, DngSubDirectoryPreviewsDecodeAtTheirBoundTurnedAndNeverSmaller)
{
    QTemporaryDir dir;
    const QByteArray jpeg = quadrantJPEG();
    for (const ScaledCase& c : scaledCases) {
        SCOPED_TRACE(QStringLiteral("orientation %1, bound %2").arg(c.orientation).arg(c.bound).toStdString());
        const QString path = dir.filePath(QStringLiteral("IMG_%1.dng").arg(c.orientation));
        ASSERT_TRUE(test::writeFile(path, test::tinyDNG({.previewJPEG = test::tinyJPEG(16, 12),
                                                         .orientation = uint16_t(c.orientation),
                                                         .subIFDPreviewJPEG = jpeg})));
        const auto decoded = MediaImageDecoder::decodeEmbeddedPreview(
            path, c.bound, {}, EmbeddedPreviewSelection::smallestSatisfyingTarget);
        ASSERT_EQ(decoded.image.size(), c.expected);
        expectQuadrants(decoded.image, c.orientation);
        EXPECT_LT(meanDifferenceFromFullDecode(decoded.image, jpeg, c.orientation), 5.0);
    }
}

// A TIFF written field by field, in either byte order: the header, then the
// strip at offset 8, then the directory, then the values that do not fit in
// their entries.
struct Field {
    uint16_t tag;
    uint16_t type; // 3 SHORT, 4 LONG, 7 UNDEFINED (one value per byte)
    std::vector<uint32_t> values;
};

QByteArray makeTIFF(bool bigEndian, const QByteArray& strip, std::vector<Field> fields)
{
    // `size` bytes of `v`, least significant first unless big-endian.
    const auto bytesOf = [&](uint32_t v, int size) {
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes.append(char((v >> (8 * (bigEndian ? size - 1 - i : i))) & 0xFF));
        return bytes;
    };
    const auto u16 = [&](uint32_t v) { return bytesOf(v, 2); };
    const auto u32 = [&](uint32_t v) { return bytesOf(v, 4); };
    std::sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.tag < b.tag; });
    QByteArray file = QByteArray(bigEndian ? "MM" : "II") + u16(42) + u32(0) + strip;
    if (file.size() % 2)
        file.append('\0');
    const uint32_t directory = uint32_t(file.size());
    file.replace(4, 4, u32(directory));
    uint32_t extra = directory + 2 + uint32_t(fields.size()) * 12 + 4;
    QByteArray table = u16(uint32_t(fields.size()));
    QByteArray data;
    for (const Field& field : fields) {
        QByteArray values;
        for (const uint32_t v : field.values)
            values += field.type == 3 ? u16(v) : field.type == 4 ? u32(v) : QByteArray(1, char(v));
        table += u16(field.tag) + u16(field.type) + u32(uint32_t(field.values.size()));
        if (values.size() <= 4) {
            table += values + QByteArray(4 - values.size(), '\0');
        } else {
            table += u32(extra + uint32_t(data.size()));
            data += values;
        }
    }
    return file + table + u32(0) + data;
}

std::vector<Field> previewFields(uint32_t stripLength)
{
    return {{256, 4, {600}}, {257, 4, {400}}, {258, 3, {8, 8, 8}}, {259, 3, {7}},          {262, 3, {6}},
            {273, 4, {8}},   {277, 3, {3}},   {278, 4, {400}},     {279, 4, {stripLength}}};
}

std::vector<Field> replaced(std::vector<Field> fields, const Field& replacement)
{
    std::erase_if(fields, [&](const Field& f) { return f.tag == replacement.tag; });
    fields.push_back(replacement);
    return fields;
}

TEST(ScaledDecode, TheJPEGStripIsTakenOnlyFromATIFFThatHoldsOneSelfContainedJPEG)
{
    const QByteArray jpeg = test::tinyJPEG(24, 16);
    const uint32_t length = uint32_t(jpeg.size());
    const std::vector<Field> fields = previewFields(length);
    QByteArray notJPEG = jpeg;
    notJPEG[0] = 'X';
    struct Case {
        const char* name;
        QByteArray tiff;
        bool found;
    };
    const std::vector<Case> cases{
        {"little-endian preview", makeTIFF(false, jpeg, fields), true},
        {"big-endian preview", makeTIFF(true, jpeg, fields), true},
        {"grey preview", makeTIFF(false, jpeg, replaced(fields, {262, 3, {1}})), true},
        {"RGB samples", makeTIFF(false, jpeg, replaced(fields, {262, 3, {2}})), false},
        {"uncompressed", makeTIFF(false, jpeg, replaced(fields, {259, 3, {1}})), false},
        {"old-style JPEG", makeTIFF(false, jpeg, replaced(fields, {259, 3, {6}})), false},
        {"16-bit samples", makeTIFF(false, jpeg, replaced(fields, {258, 3, {16, 16, 16}})), false},
        {"shared JPEG tables", makeTIFF(false, jpeg, replaced(fields, {347, 7, {0xFF, 0xD8, 0xFF, 0xD9, 0}})), false},
        {"two strips", makeTIFF(false, jpeg, replaced(replaced(fields, {273, 4, {8, 8}}), {279, 4, {length, 4}})),
         false},
        {"tiles", makeTIFF(false, jpeg, replaced(fields, {324, 4, {8}})), false},
        {"strip past the end", makeTIFF(false, jpeg, replaced(fields, {279, 4, {length + 4000}})), false},
        {"strip that is no JPEG", makeTIFF(false, notJPEG, fields), false},
        {"a JPEG, not a TIFF", jpeg, false},
        {"header only", QByteArray("II*\0\x08\0\0\0", 8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> strip = tiffJPEGStrip(c.tiff);
        ASSERT_EQ(strip.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(*strip, jpeg);
        }
    }
    // Cut anywhere, the TIFF gives nothing or the whole strip, and is never
    // read past its end.
    const QByteArray whole = makeTIFF(false, jpeg, fields);
    for (qsizetype size = 0; size < whole.size(); ++size) {
        const std::optional<QByteArray> strip = tiffJPEGStrip(whole.left(size));
        if (strip) {
            EXPECT_EQ(*strip, jpeg) << "cut at " << size;
        }
    }
}

} // namespace
} // namespace kestrum
