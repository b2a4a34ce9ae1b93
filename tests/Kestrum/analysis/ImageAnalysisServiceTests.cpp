#include "Kestrum/analysis/ImageAnalysisService.h"

#include "tests/Kestrum/analysis/AnalysisTestSupport.h"
#include "tests/Kestrum/renditionservice/ImageEndpointScript.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/renditionservice/ImageRenditionService.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;
using Kind = ImageAnalysisUpdate::Kind;

namespace {

const MediaEndpointID analysisEndpointID{"E"};

class ImageAnalysisServiceTest : public ::testing::Test {
protected:
    std::shared_ptr<ImageReadScript> script = std::make_shared<ImageReadScript>();
    std::shared_ptr<ScriptedImageEndpoint> endpoint =
        std::make_shared<ScriptedImageEndpoint>(analysisEndpointID, MediaEndpointKind::filesystem, script);
    std::shared_ptr<ImageRenditionService> renditions = std::make_shared<ImageRenditionService>();
    std::shared_ptr<ScriptedAnalyzer> analyzer = std::make_shared<ScriptedAnalyzer>();
    std::shared_ptr<ImageAnalysisService> service = std::make_shared<ImageAnalysisService>(analyzer);

    static ImageAnalysisSourceFingerprint fingerprint(const QString& item = "a", qint64 size = 100)
    {
        const QString raw = "file:///p/" + item + ".jpg";
        return {CullableRef{analysisEndpointID, raw},
                {{MediaAssetRef{analysisEndpointID, raw}, MediaAssetKind::processed, size, std::nullopt}}};
    }
    static ImageAnalysisRequest request(ImageAnalysisKinds kinds, const QString& item = "a")
    {
        return {fingerprint(item).cullable, std::move(kinds), 1536, 3072, defaultRenditionPreferences()};
    }
    static QImage image(int width = 2000, int height = 1000) { return QImage(width, height, QImage::Format_RGB32); }

    ChannelReceiver<ImageAnalysisUpdateResult> start(const ImageAnalysisRequest& request,
                                                     std::optional<QImage> source = image(),
                                                     const ImageAnalysisSourceFingerprint& print = fingerprint())
    {
        return service->analysisUpdates(request, print, std::move(source), endpoint, renditions);
    }
    std::vector<ImageAnalysisUpdateResult> run(const ImageAnalysisRequest& request,
                                               std::optional<QImage> source = image(),
                                               const ImageAnalysisSourceFingerprint& print = fingerprint())
    {
        auto stream = start(request, std::move(source), print);
        return drainAnalysisStream(stream);
    }
    static ImageAnalysisResults histogramOnly() { return {HistogramData::empty(), {}, {}, {}}; }
};

const auto histogramKind = ImageAnalysisKind::histogram();
const auto focusKind = ImageAnalysisKind::focusPeaking({0.5f, FocusPeakingColor::red});

} // namespace

TEST_F(ImageAnalysisServiceTest, InvalidRequestsCompleteEmptyWithoutAnalysing)
{
    struct Case {
        const char* name;
        ImageAnalysisRequest request;
    };
    auto noDimension = request({histogramKind});
    noDimension.maxDimension = 0;
    auto noSubjectDimension = request({histogramKind, ImageAnalysisKind::subjectDetection()});
    noSubjectDimension.subjectDetectionMaxDimension = 0;
    const Case cases[] = {
        {"no kinds", request({})}, {"max dimension 0", noDimension}, {"subject dimension 0", noSubjectDimension}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto elements = run(c.request);
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_TRUE(isUpdate(elements[0], Kind::completed, {}));
    }
    EXPECT_TRUE(analyzer->calls().empty());
}

TEST_F(ImageAnalysisServiceTest, ComputesOnceThenAnswersFromTheCache)
{
    const auto first = run(request({histogramKind}));
    ASSERT_EQ(first.size(), 1u); // nothing cached: no `cached` element
    EXPECT_TRUE(isUpdate(first[0], Kind::completed, histogramOnly()));
    EXPECT_EQ(service->cachedResults(request({histogramKind}), fingerprint()), histogramOnly());

    const auto second = run(request({histogramKind}));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(isUpdate(second[0], Kind::cached, histogramOnly()));
    EXPECT_TRUE(isUpdate(second[1], Kind::completed, histogramOnly()));
    EXPECT_EQ(analyzer->calls().size(), 1u);
    EXPECT_EQ(service->counts().analysesStarted, 1u);
}

TEST_F(ImageAnalysisServiceTest, OnlyTheMissingKindsAreComputed)
{
    run(request({histogramKind}));
    const auto elements = run(request({histogramKind, focusKind}));
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_TRUE(isUpdate(elements[0], Kind::cached, histogramOnly()));
    const auto& completed = std::get<ImageAnalysisUpdate>(elements[1]).results;
    EXPECT_TRUE(completed.histogram && completed.focusPeakingMask);
    ASSERT_EQ(analyzer->calls().size(), 2u);
    EXPECT_EQ(analyzer->calls()[1].kinds, ImageAnalysisKinds{focusKind});
    // Another colour is another analysis.
    const auto green = ImageAnalysisKind::focusPeaking({0.5f, FocusPeakingColor::green});
    EXPECT_FALSE(service->cachedResults(request({green}), fingerprint()).focusPeakingMask);
}

TEST_F(ImageAnalysisServiceTest, AChangedFingerprintFindsNothingEarlier)
{
    run(request({histogramKind}));
    const auto changed = fingerprint("a", 101);
    EXPECT_TRUE(service->cachedResults(request({histogramKind}), changed).isEmpty());
    const auto elements = run(request({histogramKind}), image(), changed);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_TRUE(isUpdate(elements[0], Kind::completed, histogramOnly()));
    EXPECT_EQ(analyzer->calls().size(), 2u);
}

TEST_F(ImageAnalysisServiceTest, IdenticalRequestsShareOneComputation)
{
    analyzer->hold();
    auto first = start(request({histogramKind}));
    ASSERT_TRUE(analyzer->waitForRunning(1));
    auto second = start(request({histogramKind}));
    ASSERT_TRUE(eventually([&] { return service->counts().inFlightWaiters == 2; }));
    first.cancel(); // the computation goes on for the other request
    ASSERT_TRUE(eventually([&] { return service->counts().inFlightWaiters == 1; }));
    analyzer->release();
    const auto elements = drainAnalysisStream(second);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_TRUE(isUpdate(elements[0], Kind::completed, histogramOnly()));
    EXPECT_EQ(analyzer->calls().size(), 1u);
    EXPECT_EQ(service->counts().analysesStarted, 1u);
    EXPECT_EQ(service->counts().inFlightAnalyses, 0u);
}

TEST_F(ImageAnalysisServiceTest, DroppingEveryStreamCancelsTheComputation)
{
    analyzer->hold();
    {
        auto first = start(request({histogramKind}));
        auto second = start(request({histogramKind}));
        ASSERT_TRUE(analyzer->waitForRunning(1));
        ASSERT_TRUE(eventually([&] { return service->counts().inFlightWaiters == 2; }));
    }
    EXPECT_TRUE(eventually([&] { return service->counts().inFlightAnalyses == 0; }));
    analyzer->release();
    // The cancelled computation stores nothing; a new request starts afresh.
    EXPECT_TRUE(service->cachedResults(request({histogramKind}), fingerprint()).isEmpty());
    const auto elements = run(request({histogramKind}));
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(service->counts().analysesStarted, 2u);
}

TEST_F(ImageAnalysisServiceTest, InvalidationForgetsTheItemAndCancelsItsWork)
{
    run(request({histogramKind}, "b"), image(), fingerprint("b"));
    run(request({histogramKind}));
    service->invalidateAnalyses({});
    EXPECT_EQ(service->counts().cachedResults, 2u);

    analyzer->hold();
    auto running = start(request({focusKind}));
    ASSERT_TRUE(analyzer->waitForRunning(1));
    service->invalidateAnalyses({fingerprint().cullable});
    EXPECT_EQ(service->counts().inFlightAnalyses, 0u);
    EXPECT_TRUE(service->cachedResults(request({histogramKind}), fingerprint()).isEmpty());
    EXPECT_EQ(service->cachedResults(request({histogramKind}, "b"), fingerprint("b")), histogramOnly());
    analyzer->release();
    const auto elements = drainAnalysisStream(running);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_TRUE(isError<CancellationError>(elements[0]));
    EXPECT_FALSE(service->cachedResults(request({focusKind}), fingerprint()).focusPeakingMask);
}

TEST_F(ImageAnalysisServiceTest, WithoutACacheEveryRequestComputes)
{
    service->setCacheByteLimit(0);
    run(request({histogramKind}));
    const auto elements = run(request({histogramKind}));
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_TRUE(isUpdate(elements[0], Kind::completed, histogramOnly()));
    EXPECT_EQ(analyzer->calls().size(), 2u);
    EXPECT_TRUE(service->cachedResults(request({histogramKind}), fingerprint()).isEmpty());
}

TEST_F(ImageAnalysisServiceTest, TheCallersImageIsUsedWhenLargeEnoughElseARenditionIsRead)
{
    struct Case {
        const char* name;
        ImageAnalysisKinds kinds;
        qint64 maxDimension;
        qint64 subjectDimension;
        std::optional<QImage> source;
        std::optional<qint64> readBound; // nothing: no read
    };
    const Case cases[] = {
        {"large enough", {histogramKind}, 3000, 3072, image(3000, 2000), std::nullopt},
        {"one pixel short", {histogramKind}, 3001, 3072, image(3000, 2000), 3001},
        {"no image", {histogramKind}, 1024, 2048, std::nullopt, 1024},
        {"subjects need the larger size",
         {histogramKind, ImageAnalysisKind::subjectDetection()},
         1024,
         2048,
         std::nullopt,
         2048},
    };
    std::size_t reads = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service->removeAllAnalyses();
        auto analysis = request(c.kinds);
        analysis.maxDimension = c.maxDimension;
        analysis.subjectDetectionMaxDimension = c.subjectDimension;
        const auto elements = run(analysis, c.source);
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_TRUE(std::holds_alternative<ImageAnalysisUpdate>(elements[0]));
        if (c.readBound) {
            ASSERT_EQ(script->started().size(), ++reads);
            EXPECT_EQ(script->started().back().target, ImageRenditionTarget::analysis(*c.readBound));
            EXPECT_EQ(script->started().back().cullable, analysis.cullable);
        }
        EXPECT_EQ(script->started().size(), reads);
    }
}

TEST_F(ImageAnalysisServiceTest, ARenditionErrorEndsTheStreamAndNoRenditionGivesCachedResultsOnly)
{
    run(request({histogramKind}));
    script->failWith(std::make_exception_ptr(MediaEndpointReadError::unreadable()));
    const auto failed = run(request({histogramKind, focusKind}), std::nullopt);
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_TRUE(isUpdate(failed[0], Kind::cached, histogramOnly()));
    EXPECT_TRUE(isError<MediaEndpointReadError>(failed[1]));

    script->failWith(nullptr);
    script->answerNothing();
    const auto nothing = run(request({histogramKind, focusKind}), std::nullopt);
    ASSERT_EQ(nothing.size(), 2u);
    EXPECT_TRUE(isUpdate(nothing[1], Kind::completed, histogramOnly()));
    EXPECT_EQ(analyzer->calls().size(), 1u);
    EXPECT_FALSE(service->cachedResults(request({focusKind}), fingerprint()).focusPeakingMask);
}
