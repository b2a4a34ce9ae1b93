#include "Kestrum/analysis/DetectedSubject.h"
#include "Kestrum/analysis/HistogramStep.h"
#include "Kestrum/analysis/ImageAnalysisKind.h"
#include "Kestrum/analysis/ImageAnalysisResults.h"
#include "Kestrum/analysis/ImageAnalysisSourceFingerprint.h"
#include "Kestrum/analysis/SubjectDetectionStep.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>
#include <limits>

using namespace kestrum;

TEST(ImageAnalysisKindTest, StableKeysIdentifyKinds)
{
    struct Case {
        ImageAnalysisKind kind;
        QString key;
    };
    const Case cases[] = {
        {ImageAnalysisKind::histogram(), "histogram"},
        {ImageAnalysisKind::exposureWarning(), "exposureWarning"},
        {ImageAnalysisKind::subjectDetection(), "subjectDetection"},
        {ImageAnalysisKind::focusPeaking({0.5f, FocusPeakingColor::red}), "focusPeaking:1056964608:red"},
        {ImageAnalysisKind::focusPeaking({1.0f, FocusPeakingColor::magenta}), "focusPeaking:1065353216:magenta"},
        {ImageAnalysisKind::focusPeaking({0.0f, FocusPeakingColor::green}), "focusPeaking:0:green"},
        {ImageAnalysisKind::focusPeaking({-0.0f, FocusPeakingColor::green}), "focusPeaking:2147483648:green"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(c.kind.stableKey(), c.key);
    }
    // -0.0 and 0.0 are equal settings but different kinds.
    EXPECT_EQ((FocusPeakingConfig{-0.0f, FocusPeakingColor::green}),
              (FocusPeakingConfig{0.0f, FocusPeakingColor::green}));
    EXPECT_NE(cases[5].kind, cases[6].kind);
    // A NaN threshold: the kind equals itself, the settings do not.
    const FocusPeakingConfig nan{std::numeric_limits<float>::quiet_NaN(), FocusPeakingColor::red};
    EXPECT_EQ(ImageAnalysisKind::focusPeaking(nan), ImageAnalysisKind::focusPeaking(nan));
    EXPECT_FALSE(nan == nan);
}

TEST(ImageAnalysisKindTest, KindsAreOrderedByStableKey)
{
    const ImageAnalysisKinds kinds{ImageAnalysisKind::subjectDetection(), ImageAnalysisKind::histogram(),
                                   ImageAnalysisKind::focusPeaking({0.5f, FocusPeakingColor::red}),
                                   ImageAnalysisKind::exposureWarning()};
    QStringList keys;
    for (const auto& kind : kinds)
        keys << kind.stableKey();
    EXPECT_EQ(keys, QStringList({"exposureWarning", "focusPeaking:1056964608:red", "histogram", "subjectDetection"}));
}

TEST(ImageAnalysisKindTest, ColoursAreStoredByTheirExactNames)
{
    EXPECT_EQ(enumFromString<FocusPeakingColor>(u"red"), FocusPeakingColor::red);
    EXPECT_FALSE(enumFromString<FocusPeakingColor>(u"Red"));
    EXPECT_EQ(toString(FocusPeakingColor::magenta), "magenta");
    EXPECT_EQ(enumFromString<DetectedSubjectKind>(u"foregroundSubject"), DetectedSubjectKind::foregroundSubject);
    EXPECT_FALSE(enumFromString<DetectedSubjectKind>(u"bird"));
}

TEST(ImageAnalysisResultsTest, CountsMergesAndFilesByStepType)
{
    ImageAnalysisResults empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.populatedCount(), 0);

    QImage maskA(2, 2, QImage::Format_RGBA8888_Premultiplied);
    maskA.fill(Qt::red);
    HistogramData histogramA = HistogramData::empty();
    HistogramData histogramB = HistogramData::empty();
    histogramB.red[0] = 1.0f;
    const ImageAnalysisResults a{histogramA, maskA, std::nullopt, std::nullopt};
    const ImageAnalysisResults b{histogramB, std::nullopt, std::nullopt, SubjectDetectionResult{}};
    const ImageAnalysisResults merged = a.merging(b);
    EXPECT_EQ(merged.histogram, histogramB);
    EXPECT_EQ(merged.exposureWarningMask, maskA);
    EXPECT_FALSE(merged.focusPeakingMask);
    EXPECT_EQ(merged.subjectDetection, SubjectDetectionResult{});
    EXPECT_EQ(merged.populatedCount(), 3);

    ImageAnalysisResults filed;
    filed.store(typeid(HistogramStep), histogramB);
    EXPECT_EQ(filed.histogram, histogramB);
    filed.store(typeid(HistogramStep), QImage()); // the wrong type empties the field
    EXPECT_FALSE(filed.histogram);
    filed.store(typeid(int), histogramB); // another step type is ignored
    EXPECT_TRUE(filed.isEmpty());
    filed.store(typeid(SubjectDetectionStep), SubjectDetectionResult{});
    EXPECT_EQ(filed.populatedCount(), 1);
}

TEST(ImageAnalysisResultsTest, LuminanceFollowsTheShortestChannel)
{
    HistogramData histogram{std::vector<float>(256, 1.0f), std::vector<float>(256, 1.0f), std::vector<float>(10, 1.0f)};
    const auto luma = histogram.luminance();
    ASSERT_EQ(luma.size(), 10u);
    EXPECT_FLOAT_EQ(luma[0], 0.114f + (0.587f + 0.299f));
    EXPECT_EQ(HistogramData::empty().red.size(), 256u);
}

TEST(DetectedSubjectTest, ImageRectGrowsClipsAndFallsBackToTheWholeImage)
{
    struct Case {
        const char* name;
        QRectF box;
        QRect expected;
    };
    const Case cases[] = {
        {"inside", QRectF(0.4, 0.4, 0.2, 0.2), QRect(340, 170, 320, 160)},
        {"clipped right and top", QRectF(0.9, 0.0, 0.2, 0.1), QRect(840, 0, 160, 65)},
        {"wholly outside", QRectF(2.0, 2.0, 0.1, 0.1), QRect(0, 0, 1000, 500)},
        {"empty box", QRectF(0.5, 0.5, 0.0, 0.0), QRect(0, 0, 1000, 500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DetectedSubject subject{DetectedSubjectKind::dog, c.box, 0.9f, 0.04, 0.5, std::nullopt, std::nullopt};
        EXPECT_EQ(subject.imageRect(1000, 500, 0.3), c.expected);
    }
    DetectedSubject face{
        DetectedSubjectKind::humanFace, QRectF(0, 0, 1, 1), 1, 1, 1, HumanFaceAnalysis{false, true}, 0.5f};
    EXPECT_TRUE(face.isAnyEyeClosed());
    face.humanFaceAnalysis.reset();
    EXPECT_FALSE(face.isAnyEyeClosed());
}

namespace {

MediaAsset fingerprintAsset(const QString& name, MediaAssetKind kind, qint64 size,
                            QDateTime modified = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC))
{
    return MediaAsset(MediaAssetRef{MediaEndpointID{"E"}, "file:///p/" + name}, kind, name, std::nullopt, size, false,
                      {}, std::nullopt, std::nullopt, modified);
}

} // namespace

TEST(ImageAnalysisSourceFingerprintTest, OnlyImageFilesCountInNameOrder)
{
    Cullable item;
    item.ref = CullableRef{MediaEndpointID{"E"}, "file:///p/a.nef"};
    item.assets = {fingerprintAsset("a.xmp", MediaAssetKind::xmp, 10),
                   fingerprintAsset("a.nef", MediaAssetKind::raw, 100),
                   fingerprintAsset("a.jpg", MediaAssetKind::processed, 50)};
    const auto fingerprint = ImageAnalysisSourceFingerprint::make(item);
    ASSERT_EQ(fingerprint.assets.size(), 2u);
    EXPECT_EQ(fingerprint.assets[0].ref.rawValue, "file:///p/a.jpg");
    EXPECT_EQ(fingerprint.assets[1].ref.rawValue, "file:///p/a.nef");

    Cullable sidecarChanged = item;
    sidecarChanged.assets.mutableValues()[0].byteSize = 11;
    EXPECT_EQ(ImageAnalysisSourceFingerprint::make(sidecarChanged), fingerprint);
    EXPECT_EQ(qHash(ImageAnalysisSourceFingerprint::make(sidecarChanged)), qHash(fingerprint));

    Cullable jpegChanged = item;
    jpegChanged.assets.mutableValues()[2].modificationDate = QDateTime(QDate(2024, 5, 2), QTime(10, 0), Qt::UTC);
    EXPECT_NE(ImageAnalysisSourceFingerprint::make(jpegChanged), fingerprint);

    Cullable onlySidecar = item;
    onlySidecar.assets = {fingerprintAsset("a.xmp", MediaAssetKind::xmp, 10)};
    EXPECT_TRUE(ImageAnalysisSourceFingerprint::make(onlySidecar).assets.empty());
}
