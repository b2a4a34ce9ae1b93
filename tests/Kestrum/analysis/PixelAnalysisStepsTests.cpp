#include "Kestrum/analysis/ExposureWarningStep.h"
#include "Kestrum/analysis/FocusPeakingStep.h"
#include "Kestrum/analysis/HistogramStep.h"
#include "Kestrum/analysis/PipelineImageAnalyzer.h"
#include "Kestrum/analysis/PixelBuffer.h"
#include "Kestrum/analysis/SubjectDetectionStep.h"

#include <gtest/gtest.h>

#include <array>

using namespace kestrum;

namespace {

// A pixel buffer of the given pixels, each {alpha, red, green, blue},
// already premultiplied, row by row.
PixelBuffer pixelsOf(qint64 width, qint64 height, const std::vector<std::array<uchar, 4>>& pixels)
{
    PixelBuffer buffer{width, height, 4 * width, QByteArray()};
    for (const auto& pixel : pixels)
        buffer.data.append(reinterpret_cast<const char*>(pixel.data()), 4);
    return buffer;
}

GrayscaleBuffer grayOf(qint64 width, qint64 height, float fill)
{
    return GrayscaleBuffer{width, height, std::vector<float>(std::size_t(width * height), fill)};
}

// The mask's pixel as {red, green, blue, alpha} bytes.
std::array<uchar, 4> maskPixel(const QImage& mask, int x, int y)
{
    const uchar* pixel = mask.constScanLine(y) + 4 * x;
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

QImage runMaskStep(const ImageAnalysisStep& step, const ImageAnalysisContext& context)
{
    const std::any result = step.execute(context);
    const auto* mask = std::any_cast<QImage>(&result);
    return mask ? *mask : QImage();
}

} // namespace

TEST(HistogramStepTest, BinsHoldTheFractionOfPixels)
{
    ImageAnalysisContext context;
    context.pixelBuffer = pixelsOf(2, 1, {{255, 255, 0, 0}, {255, 0, 0, 255}});
    const std::any result = HistogramStep().execute(context);
    const auto* histogram = std::any_cast<HistogramData>(&result);
    ASSERT_TRUE(histogram);
    std::vector<float> half(256, 0.0f), whole(256, 0.0f);
    half[0] = half[255] = 0.5f;
    whole[0] = 1.0f;
    EXPECT_EQ(histogram->red, half);
    EXPECT_EQ(histogram->green, whole);
    EXPECT_EQ(histogram->blue, half);

    // Fully transparent pixels count in bin 0 of every channel.
    context.pixelBuffer = pixelsOf(3, 1, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    const std::any transparent = HistogramStep().execute(context);
    EXPECT_EQ(std::any_cast<HistogramData>(transparent), (HistogramData{whole, whole, whole}));

    EXPECT_FALSE(HistogramStep().execute(ImageAnalysisContext{}).has_value());
}

TEST(ExposureWarningStepTest, MarksOnlyFullyClippedVisiblePixels)
{
    struct Case {
        const char* name;
        std::array<uchar, 4> pixel; // alpha, red, green, blue
        std::array<uchar, 4> mark;  // red, green, blue, alpha
    };
    const Case cases[] = {
        {"opaque white", {255, 255, 255, 255}, {255, 0, 0, 128}},
        {"almost white", {255, 255, 255, 254}, {0, 0, 0, 0}},
        {"opaque black", {255, 0, 0, 0}, {0, 0, 255, 128}},
        {"half-transparent black", {128, 0, 0, 0}, {0, 0, 255, 128}},
        {"transparent", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"mid grey", {255, 128, 128, 128}, {0, 0, 0, 0}},
    };
    std::vector<std::array<uchar, 4>> row;
    for (const auto& c : cases)
        row.push_back(c.pixel);
    ImageAnalysisContext context;
    context.pixelBuffer = pixelsOf(qint64(row.size()), 1, row);
    const QImage mask = runMaskStep(ExposureWarningStep(), context);
    ASSERT_EQ(mask.size(), QSize(int(row.size()), 1));
    EXPECT_EQ(mask.format(), QImage::Format_RGBA8888_Premultiplied);
    for (int x = 0; x < int(row.size()); ++x) {
        SCOPED_TRACE(cases[x].name);
        EXPECT_EQ(maskPixel(mask, x, 0), cases[x].mark);
    }
}

TEST(FocusPeakingStepTest, CutOffFollowsTheThreshold)
{
    struct Case {
        float threshold;
        float cutOff;
    };
    for (const auto& c : {Case{0.5f, 40.0f}, Case{1.0f, 70.0f}, Case{0.0f, 10.0f}, Case{-1.0f, -50.0f}}) {
        SCOPED_TRACE(c.threshold);
        EXPECT_EQ(FocusPeakingStep::cutOff(c.threshold), c.cutOff);
    }
}

TEST(FocusPeakingStepTest, EachColourPaintsItsBytes)
{
    struct Case {
        FocusPeakingColor color;
        std::array<uchar, 3> bytes;
    };
    const Case cases[] = {
        {FocusPeakingColor::red, {255, 0, 0}},       {FocusPeakingColor::green, {0, 255, 0}},
        {FocusPeakingColor::blue, {0, 128, 255}},    {FocusPeakingColor::yellow, {255, 255, 0}},
        {FocusPeakingColor::white, {255, 255, 255}}, {FocusPeakingColor::magenta, {255, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.color).toStdString());
        EXPECT_EQ(FocusPeakingStep::colorBytes(c.color), c.bytes);
    }
}

TEST(FocusPeakingStepTest, MarksAStrongPointAndItsNeighbours)
{
    ImageAnalysisContext context;
    context.grayscale = grayOf(5, 5, 0.0f);
    context.grayscale->data[2 * 5 + 2] = 255.0f;
    const auto edges = FocusPeakingStep::edgeMagnitudes(*context.grayscale);
    EXPECT_EQ(edges[2 * 5 + 2], 1020.0f);
    EXPECT_EQ(edges[1 * 5 + 2], 255.0f);
    EXPECT_EQ(edges[2 * 5 + 1], 255.0f);
    EXPECT_EQ(edges[1 * 5 + 1], 0.0f);

    const QImage mask = runMaskStep(FocusPeakingStep({0.5f, FocusPeakingColor::blue}), context);
    ASSERT_EQ(mask.size(), QSize(5, 5));
    const std::array<uchar, 4> blue{0, 128, 255, 180}, none{0, 0, 0, 0};
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(QStringLiteral("%1,%2").arg(x).arg(y).toStdString());
            const bool marked = (std::abs(x - 2) + std::abs(y - 2)) <= 1;
            EXPECT_EQ(maskPixel(mask, x, y), marked ? blue : none);
        }
    }
}

TEST(FocusPeakingStepTest, FlatAndNarrowBuffersHaveNoEdges)
{
    struct Case {
        const char* name;
        qint64 width, height;
        float threshold;
        bool everyPixelMarked;
    };
    const Case cases[] = {
        {"uniform grey", 6, 4, 0.0f, false},
        {"uniform grey, high threshold", 6, 4, 1.0f, false},
        {"two wide", 2, 6, 0.0f, false},
        {"two high, negative cut-off", 6, 2, -0.2f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageAnalysisContext context;
        context.grayscale = grayOf(c.width, c.height, 128.0f);
        const QImage mask = runMaskStep(FocusPeakingStep({c.threshold, FocusPeakingColor::white}), context);
        ASSERT_EQ(mask.size(), QSize(int(c.width), int(c.height)));
        int marked = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                marked += maskPixel(mask, x, y)[3] == 180 ? 1 : 0;
        EXPECT_EQ(marked, c.everyPixelMarked ? int(c.width * c.height) : 0);
    }
    // A uniform buffer has no exposure warnings either.
    ImageAnalysisContext grey;
    grey.pixelBuffer = pixelsOf(2, 1, {{255, 128, 128, 128}, {255, 128, 128, 128}});
    EXPECT_EQ(maskPixel(runMaskStep(ExposureWarningStep(), grey), 1, 0), (std::array<uchar, 4>{0, 0, 0, 0}));
}

TEST(PixelBufferTest, DownsamplingTruncatesAndNeverUpscales)
{
    struct Case {
        QSize source;
        qint64 maxDimension;
        QSize expected;
    };
    const Case cases[] = {
        {{1000, 800}, 1536, {1000, 800}}, {{6048, 4024}, 1536, {1536, 1021}},
        {{3000, 2}, 1536, {1536, 1}},     {{40, 30}, 0, {1, 1}},
        {{40, 30}, -5, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 at %3")
                         .arg(c.source.width())
                         .arg(c.source.height())
                         .arg(c.maxDimension)
                         .toStdString());
        QImage image(c.source, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const auto buffer = PixelBuffer::makeDownsampled(image, c.maxDimension);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(QSize(int(buffer->width), int(buffer->height)), c.expected);
        EXPECT_EQ(buffer->bytesPerRow, 4 * buffer->width);
        EXPECT_EQ(buffer->data.size(), buffer->bytesPerRow * buffer->height);
    }
    EXPECT_FALSE(PixelBuffer::makeDownsampled(QImage(), 100));
}

TEST(PixelBufferTest, PixelsArePremultipliedAlphaRedGreenBlue)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(10, 200, 30, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 128));
    const auto buffer = PixelBuffer::makeDownsampled(image, 100);
    ASSERT_TRUE(buffer);
    EXPECT_EQ((std::array<uchar, 4>{buffer->pixel(0, 0)[0], buffer->pixel(0, 0)[1], buffer->pixel(0, 0)[2],
                                    buffer->pixel(0, 0)[3]}),
              (std::array<uchar, 4>{255, 10, 200, 30}));
    EXPECT_EQ(buffer->pixel(1, 0)[0], 128);
    EXPECT_EQ(buffer->pixel(1, 0)[1], 0);

    const auto gray = GrayscaleBuffer::make(*buffer);
    EXPECT_FLOAT_EQ(gray.at(0, 0), 0.114f * 30 + (0.587f * 200 + 0.299f * 10));
    EXPECT_FLOAT_EQ(gray.at(1, 0), 0.0f);
}

TEST(PixelBufferTest, RowRangesCoverEveryRowOnce)
{
    for (const qint64 rows : {0, 1, 3, 97}) {
        SCOPED_TRACE(rows);
        std::vector<int> seen(std::size_t(rows), 0);
        performRowRangesConcurrently(0, rows, [&](qint64 start, qint64 end) {
            for (qint64 row = start; row < end; ++row)
                ++seen[std::size_t(row)];
        });
        EXPECT_EQ(seen, std::vector<int>(std::size_t(rows), 1));
    }
}

TEST(PipelineImageAnalyzerTest, PixelPassAndSubjectPass)
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    const PipelineImageAnalyzer analyzer;
    const ImageAnalysisKinds kinds{ImageAnalysisKind::histogram(), ImageAnalysisKind::exposureWarning(),
                                   ImageAnalysisKind::focusPeaking({0.5f, FocusPeakingColor::red}),
                                   ImageAnalysisKind::subjectDetection()};
    const auto results = analyzer.analyze(image, kinds, 30, 3072);
    EXPECT_EQ(results.populatedCount(), 4);
    ASSERT_TRUE(results.histogram);
    EXPECT_FLOAT_EQ(results.histogram->red[255], 1.0f);
    ASSERT_TRUE(results.exposureWarningMask);
    EXPECT_EQ(results.exposureWarningMask->size(), QSize(30, 20));
    EXPECT_EQ(maskPixel(*results.exposureWarningMask, 5, 5), (std::array<uchar, 4>{255, 0, 0, 128}));
    ASSERT_TRUE(results.focusPeakingMask);
    EXPECT_EQ(results.focusPeakingMask->size(), QSize(30, 20));
    // This platform has no subject detector: the pass finds nobody.
    EXPECT_EQ(results.subjectDetection, SubjectDetectionResult{});

    EXPECT_TRUE(analyzer.analyze(image, {}, 30, 3072).isEmpty());
}

TEST(PipelineImageAnalyzerTest, AFailedScaleEndsThePassEmpty)
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::vector<std::shared_ptr<const ImageAnalysisStep>> steps{
        std::make_shared<HistogramStep>(),
        std::make_shared<SubjectDetectionStep>(std::make_shared<FindsNothingSubjectDetector>())};
    EXPECT_TRUE(PipelineImageAnalyzer::runPass(image, steps, 0).isEmpty());
    EXPECT_EQ(PipelineImageAnalyzer::runPass(image, steps, 100).populatedCount(), 2);
}
