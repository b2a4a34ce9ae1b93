#include "Kestrum/session/MediaSession.h"

#include "tests/Kestrum/session/SessionTestEndpoint.h"

#include "Kestrum/analysis/ImageAnalysisService.h"
#include "Kestrum/analysis/ImageAnalysisSourceFingerprint.h"
#include "Kestrum/renditionservice/ImageRenditionService.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;
using namespace std::chrono_literals;

namespace {

class MediaSessionAnalysisTest : public ::testing::Test {
protected:
    std::shared_ptr<SessionTestEndpoint> endpoint = std::make_shared<SessionTestEndpoint>();
    std::shared_ptr<ImageRenditionService> images = std::make_shared<ImageRenditionService>();
    std::shared_ptr<ImageAnalysisService> analyses = std::make_shared<ImageAnalysisService>();
    std::shared_ptr<MediaSession> session;
    std::vector<Cullable> items{sessionTestItem("first"), sessionTestItem("second")};

    void SetUp() override
    {
        endpoint->setItems(items);
        session = MediaSession::create(endpoint, {}, std::nullopt, {}, images, analyses);
        session->loadCullables();
    }

    static ImageAnalysisRequest request(const Cullable& item)
    {
        return ImageAnalysisRequest{item.ref,
                                    {ImageAnalysisKind::histogram()},
                                    ImageAnalysisRequest::defaultMaxDimension,
                                    ImageAnalysisRequest::defaultSubjectDetectionMaxDimension,
                                    ImageRenditionPreferences{ImageAssetPreference::rawThenProcessed,
                                                              RawDecodingPreference::embeddedPreview(),
                                                              EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                                              ProcessedImageDecodingPreference::fullImage, true}};
    }

    // The histogram of the endpoint's images: 8 × 8 pixels of Qt::gray,
    // red and green 160, blue 164.
    static ImageAnalysisResults greyHistogram()
    {
        HistogramData histogram{std::vector<float>(256), std::vector<float>(256), std::vector<float>(256)};
        histogram.red[160] = histogram.green[160] = histogram.blue[164] = 1.0f;
        return ImageAnalysisResults{histogram, std::nullopt, std::nullopt, std::nullopt};
    }

    static std::vector<ImageAnalysisUpdateResult> drain(ChannelReceiver<ImageAnalysisUpdateResult>& stream)
    {
        std::vector<ImageAnalysisUpdateResult> all;
        while (auto element = nextWithin(stream))
            all.push_back(std::move(*element));
        return all;
    }
};

bool isAnalysisUpdate(const ImageAnalysisUpdateResult& element, ImageAnalysisUpdate::Kind kind,
                      const ImageAnalysisResults& results)
{
    const auto* update = std::get_if<ImageAnalysisUpdate>(&element);
    return update && update->kind == kind && update->results == results;
}

} // namespace

TEST_F(MediaSessionAnalysisTest, AnItemThatIsNotLoadedHasNoAnalyses)
{
    const auto gone = sessionTestItem("gone");
    EXPECT_FALSE(session->cachedAnalysisResults(request(gone)));
    auto stream = session->analysisUpdates(request(gone));
    const auto elements = drain(stream);
    ASSERT_EQ(elements.size(), 1u);
    const auto* error = std::get_if<std::exception_ptr>(&elements[0]);
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(*error);
    } catch (const MediaEndpointReadError& readError) {
        EXPECT_EQ(readError, MediaEndpointReadError::notFound());
    } catch (...) {
        ADD_FAILURE() << "not a read error";
    }
    EXPECT_EQ(analyses->counts().analysesStarted, 0u);
}

TEST_F(MediaSessionAnalysisTest, AStreamComputesThenTheCacheAnswers)
{
    // A loaded item without cached analyses: present but empty results.
    const auto nothingYet = session->cachedAnalysisResults(request(items[0]));
    ASSERT_TRUE(nothingYet);
    EXPECT_TRUE(nothingYet->isEmpty());

    auto first = session->analysisUpdates(request(items[0]));
    const auto computed = drain(first);
    ASSERT_EQ(computed.size(), 1u);
    EXPECT_TRUE(isAnalysisUpdate(computed[0], ImageAnalysisUpdate::Kind::completed, greyHistogram()));

    EXPECT_EQ(session->cachedAnalysisResults(request(items[0])), greyHistogram());
    // Filed under the fingerprint of the item as loaded.
    EXPECT_EQ(analyses->cachedResults(request(items[0]), ImageAnalysisSourceFingerprint::make(items[0])),
              greyHistogram());

    auto second = session->analysisUpdates(request(items[0]));
    const auto cachedThenCompleted = drain(second);
    ASSERT_EQ(cachedThenCompleted.size(), 2u);
    EXPECT_TRUE(isAnalysisUpdate(cachedThenCompleted[0], ImageAnalysisUpdate::Kind::cached, greyHistogram()));
    EXPECT_TRUE(isAnalysisUpdate(cachedThenCompleted[1], ImageAnalysisUpdate::Kind::completed, greyHistogram()));
    EXPECT_EQ(analyses->counts().analysesStarted, 1u);
}

TEST_F(MediaSessionAnalysisTest, TheCallersImageSpareARead)
{
    QImage white(2000, 1600, QImage::Format_RGB32);
    white.fill(Qt::white);
    auto stream = session->analysisUpdates(request(items[1]), white);
    const auto elements = drain(stream);
    ASSERT_EQ(elements.size(), 1u);
    const auto* update = std::get_if<ImageAnalysisUpdate>(&elements[0]);
    ASSERT_TRUE(update && update->results.histogram);
    EXPECT_FLOAT_EQ(update->results.histogram->red[255], 1.0f);
}

TEST_F(MediaSessionAnalysisTest, DroppingRenditionsDropsTheAnalysesToo)
{
    auto stream = session->analysisUpdates(request(items[0]));
    drain(stream);
    ASSERT_FALSE(session->cachedAnalysisResults(request(items[0]))->isEmpty());
    session->invalidateRenditions();
    EXPECT_TRUE(session->cachedAnalysisResults(request(items[0]))->isEmpty());
}
