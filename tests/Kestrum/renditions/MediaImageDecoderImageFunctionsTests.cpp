// The image functions the decoders share and the orientation renderer:
// subsample factors, downscaling, opaque redraws, the crop of embedded
// previews to the RAW image's aspect ratio, and redraws between
// orientations.

#include "Kestrum/renditions/ImageOrientationRenderer.h"
#include "Kestrum/renditions/MediaImageDecoder.h"

#include <QColorSpace>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using namespace MediaImageDecoder;

TEST(MediaImageDecoderImageFunctions, SubsampleFactorIsTheLargestThatStillReachesTheBound)
{
    struct Case {
        QSize size;
        qint64 bound;
        std::optional<int> factor;
    } cases[] = {
        {{6000, 4000}, 512, 8},   {{6000, 4000}, 1000, 4}, {{6000, 4000}, 2048, 2},
        {{6000, 4000}, 4000, {}}, {{4000, 6000}, 750, 8},  {{4000, 6000}, 751, 4},
        {{6000, 4000}, 3000, 2},  {{100, 100}, 0, 8},      {{}, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 at %3").arg(c.size.width()).arg(c.size.height()).arg(c.bound).toStdString());
        EXPECT_EQ(subsampleFactor(c.size, c.bound), c.factor);
    }
}

TEST(MediaImageDecoderImageFunctions, DownscaledFitsTheLongerSideToTheBoundOpaque)
{
    QImage translucent(4000, 10, QImage::Format_ARGB32);
    translucent.fill(QColor(255, 0, 0, 128));
    struct Case {
        QSize size;
        qint64 bound;
        std::optional<QSize> expected;
    } cases[] = {
        {{4000, 10}, 100, QSize(100, 1)},  {{600, 400}, 300, QSize(300, 200)}, {{400, 600}, 300, QSize(200, 300)},
        {{301, 200}, 100, QSize(100, 66)}, {{600, 400}, 0, std::nullopt},      {{600, 400}, -3, std::nullopt},
        {{0, 0}, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 to %3").arg(c.size.width()).arg(c.size.height()).arg(c.bound).toStdString());
        QImage image = c.size.isEmpty() ? QImage() : translucent.scaled(c.size);
        const std::optional<QImage> result = downscaled(image, c.bound);
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (!result)
            continue;
        EXPECT_EQ(result->size(), *c.expected);
        EXPECT_FALSE(result->hasAlphaChannel());
    }
    // Already at the bound: the image itself, pixels shared.
    const QImage exact = translucent.scaled(300, 200);
    EXPECT_EQ(downscaled(exact, 300)->constBits(), exact.constBits());
}

TEST(MediaImageDecoderImageFunctions, OpaqueRedrawKeepsSizeColoursAndColourSpace)
{
    QImage image(40, 30, QImage::Format_RGBA8888);
    image.fill(QColor(10, 200, 30));
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const std::optional<QImage> redrawn = opaqueRedraw(image);
    ASSERT_TRUE(redrawn);
    EXPECT_EQ(redrawn->size(), image.size());
    EXPECT_FALSE(redrawn->hasAlphaChannel());
    EXPECT_EQ(redrawn->pixelColor(20, 15), QColor(10, 200, 30));
    EXPECT_EQ(redrawn->colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_FALSE(opaqueRedraw(QImage()));
}

TEST(MediaImageDecoderImageFunctions, PreviewsAreCroppedToTheRawAspectRatio)
{
    struct Case {
        const char* name;
        std::optional<QSize> raw;
        QSize preview; // also the image's size unless `image` is given
        std::optional<EXIFOrientation> orientation;
        QRect expected; // the part of the image kept
        std::optional<QSize> image = std::nullopt;
    } cases[] = {
        {"wide preview of a 3:2 RAW", QSize(6000, 4000), {1920, 1080}, std::nullopt, {150, 0, 1620, 1080}},
        {"within 1 %", QSize(6000, 4000), {1920, 1281}, std::nullopt, {0, 0, 1920, 1281}},
        {"turned for display", QSize(6000, 4000), {1080, 1920}, EXIFOrientation::rotate90CW, {0, 150, 1080, 1620}},
        {"turned the other way",
         QSize(6000, 4000),
         {1080, 1920},
         EXIFOrientation::mirroredRotate90CCW,
         {0, 150, 1080, 1620}},
        {"tall preview of a 3:2 RAW", QSize(6000, 4000), {1200, 1000}, std::nullopt, {0, 100, 1200, 800}},
        {"odd excess rounds the cut up to even", QSize(3000, 2000), {302, 150}, std::nullopt, {39, 0, 224, 150}},
        {"no RAW size", std::nullopt, {1920, 1080}, std::nullopt, {0, 0, 1920, 1080}},
        {"zero RAW side", QSize(6000, 0), {1920, 1080}, std::nullopt, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size = c.image.value_or(c.preview);
        QImage image(size, QImage::Format_RGB32);
        // Each column and row marked, so that the kept part can be read back.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256)));
        const QImage cropped = croppedToRawAspectRatio(image, c.raw, c.preview, c.orientation);
        ASSERT_EQ(cropped.size(), c.expected.size());
        const QRgb origin = cropped.pixel(0, 0);
        EXPECT_EQ(qRed(origin) + 256 * (qBlue(origin) / 16), c.expected.x());
        EXPECT_EQ(qGreen(origin) + 256 * (qBlue(origin) % 16), c.expected.y());
    }
    // Without a preview size nothing is cropped.
    const QImage image(1920, 1080, QImage::Format_RGB32);
    EXPECT_EQ(croppedToRawAspectRatio(image, QSize(6000, 4000), std::nullopt, std::nullopt).size(), image.size());
}

TEST(ImageOrientationRenderer, RedrawsBetweenOrientations)
{
    // 3 x 2 pixels, each its own colour: red green blue / cyan magenta yellow.
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                {qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(255, 255, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, colours[y][x]);
    const auto row = [](const QImage& result, int y) {
        std::vector<QRgb> pixels;
        for (int x = 0; x < result.width(); ++x)
            pixels.push_back(result.pixel(x, y) & 0xFFFFFF);
        return pixels;
    };
    const auto rgb = [](int r, int g, int b) { return QRgb(qRgb(r, g, b) & 0xFFFFFF); };
    const QRgb red = rgb(255, 0, 0), green = rgb(0, 255, 0), blue = rgb(0, 0, 255), cyan = rgb(0, 255, 255),
               magenta = rgb(255, 0, 255), yellow = rgb(255, 255, 0);
    struct Case {
        EXIFOrientation decodedAt;
        EXIFOrientation displayedAt;
        std::vector<std::vector<QRgb>> rows;
    } cases[] = {
        {EXIFOrientation::normal, EXIFOrientation::mirrored, {{blue, green, red}, {yellow, magenta, cyan}}},
        {EXIFOrientation::normal, EXIFOrientation::rotate90CW, {{cyan, red}, {magenta, green}, {yellow, blue}}},
        {EXIFOrientation::normal, EXIFOrientation::rotate90CCW, {{blue, yellow}, {green, magenta}, {red, cyan}}},
        {EXIFOrientation::normal, EXIFOrientation::rotate180, {{yellow, magenta, cyan}, {blue, green, red}}},
        {EXIFOrientation::normal, EXIFOrientation::mirroredRotate90CW, {{yellow, blue}, {magenta, green}, {cyan, red}}},
        {EXIFOrientation::rotate90CW, EXIFOrientation::rotate180, {{cyan, red}, {magenta, green}, {yellow, blue}}},
        {EXIFOrientation::mirrored, EXIFOrientation::normal, {{blue, green, red}, {yellow, magenta, cyan}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(int(c.decodedAt)).arg(int(c.displayedAt)).toStdString());
        const QImage result = ImageOrientationRenderer::rendered(image, c.decodedAt, c.displayedAt);
        ASSERT_EQ(result.height(), int(c.rows.size()));
        for (int y = 0; y < result.height(); ++y)
            EXPECT_EQ(row(result, y), c.rows[size_t(y)]) << "row " << y;
    }
    // The same orientation gives the image itself; a 300 x 200 image turned
    // a quarter becomes 200 x 300.
    const QImage same =
        ImageOrientationRenderer::rendered(image, EXIFOrientation::rotate90CW, EXIFOrientation::rotate90CW);
    EXPECT_EQ(same.constBits(), image.constBits());
    const QImage wide(300, 200, QImage::Format_RGB32);
    EXPECT_EQ(ImageOrientationRenderer::rendered(wide, EXIFOrientation::normal, EXIFOrientation::rotate90CW).size(),
              QSize(200, 300));
}

} // namespace
} // namespace kestrum
