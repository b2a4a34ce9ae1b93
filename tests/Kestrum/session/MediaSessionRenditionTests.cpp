#include "Kestrum/session/MediaSession.h"

#include "tests/Kestrum/session/RecordingAnalysisService.h"
#include "tests/Kestrum/session/SessionTestEndpoint.h"

#include "Kestrum/renditionservice/ImageRenditionService.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace kestrum;
using namespace kestrum::test;
using namespace std::chrono_literals;

namespace {

// Image reads held at a gate, counted; the item "broken" fails with an
// error foreign to the endpoint protocol.
class RenditionTestEndpoint : public SessionTestEndpoint {
public:
    std::optional<ImageRendition> loadImages(const ImageReadRequest& request, std::stop_token stop) override
    {
        const int now = ++inFlight;
        int seen = maxInFlight.load();
        while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {
        }
        ++started;
        struct Leave {
            std::atomic<int>& count;
            ~Leave() { --count; }
        } leave{inFlight};
        imageGate.pass(stop);
        if (request.cullable.rawValue.contains(QStringLiteral("broken")))
            throw std::runtime_error("decoder exploded");
        if (request.cullable.rawValue.contains(QStringLiteral("empty")))
            return std::nullopt;
        return SessionTestEndpoint::loadImages(request, stop);
    }
    SessionReadGate imageGate;
    std::atomic<int> inFlight = 0;
    std::atomic<int> maxInFlight = 0;
    std::atomic<int> started = 0;
};

class MediaSessionRenditionTest : public ::testing::Test {
protected:
    std::shared_ptr<RenditionTestEndpoint> endpoint = std::make_shared<RenditionTestEndpoint>();
    std::shared_ptr<ImageRenditionService> images = std::make_shared<ImageRenditionService>();
    std::shared_ptr<RecordingAnalysisService> analysis = std::make_shared<RecordingAnalysisService>();
    std::shared_ptr<MediaSession> session;
    std::vector<Cullable> items;

    void SetUp() override
    {
        images->setLocalThumbnailReadConcurrency(16);
        images->setNetworkThumbnailReadConcurrency(16);
        for (int i = 0; i < 7; ++i)
            items.push_back(sessionTestItem(QStringLiteral("item%1").arg(i)));
        items.push_back(sessionTestItem("broken"));
        items.push_back(sessionTestItem("empty"));
        endpoint->setItems(items);
        session = MediaSession::create(endpoint, {}, std::nullopt, {}, images, analysis);
        session->loadCullables();
    }

    static ImageReadRequest request(const Cullable& item, int size = 64)
    {
        return ImageReadRequest{item.ref, ImageRenditionTarget::display(size),
                                ImageRenditionPreferences{ImageAssetPreference::rawThenProcessed,
                                                          RawDecodingPreference::embeddedPreview(),
                                                          EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                                          ProcessedImageDecodingPreference::fullImage, true}};
    }
};

std::vector<ImageRenditionReadResult> readAll(ChannelReceiver<ImageRenditionReadResult>& results)
{
    std::vector<ImageRenditionReadResult> all;
    while (auto result = nextWithin(results))
        all.push_back(std::move(*result));
    return all;
}

} // namespace

TEST_F(MediaSessionRenditionTest, AnItemThatIsNotLoadedIsNotFound)
{
    const auto gone = sessionTestItem("gone");
    EXPECT_FALSE(session->cachedRendition(request(gone)));
    EXPECT_THROW(
        {
            try {
                session->rendition(request(gone), ImageRenditionRequestPriority::interactive);
            } catch (const MediaEndpointReadError& error) {
                EXPECT_EQ(error, MediaEndpointReadError::notFound());
                throw;
            }
        },
        MediaEndpointReadError);
    auto updates = session->renditionUpdates(request(gone), ImageRenditionRequestPriority::interactive);
    const auto first = nextWithin(updates);
    ASSERT_TRUE(first && std::holds_alternative<std::exception_ptr>(*first));
    EXPECT_FALSE(nextWithin(updates, 100ms));

    auto results = session->renditionReadResults({request(gone)});
    const auto all = readAll(results);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], ImageRenditionReadResult::failure(request(gone), MediaEndpointReadError::notFound()));
    EXPECT_EQ(endpoint->started, 0);
}

TEST_F(MediaSessionRenditionTest, ALoadedItemIsReadAndThenCached)
{
    const auto read = session->rendition(request(items[0]), ImageRenditionRequestPriority::interactive);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->cullable, items[0].ref);
    EXPECT_TRUE(session->cachedRendition(request(items[0])));
    auto updates = session->renditionUpdates(request(items[0]), ImageRenditionRequestPriority::interactive);
    const auto first = nextWithin(updates);
    ASSERT_TRUE(first && std::holds_alternative<ImageRenditionUpdate>(*first));
    EXPECT_TRUE(std::get<ImageRenditionUpdate>(*first).isFinal);

    // Dropping the session's images drops them for the loaded items.
    session->invalidateRenditions();
    EXPECT_FALSE(session->cachedRendition(request(items[0])));
    EXPECT_EQ(analysis->calls().back(), itemRefs(session->cullables()));
}

TEST_F(MediaSessionRenditionTest, ManyReadsRunAtMostFourAtATimeAndEachResultArrivesAsItsReadEnds)
{
    endpoint->imageGate.close();
    std::vector<ImageReadRequest> requests;
    for (int i = 0; i < 7; ++i)
        requests.push_back(request(items[i]));
    requests.push_back(request(sessionTestItem("broken")));
    requests.push_back(request(sessionTestItem("empty")));
    auto results = session->renditionReadResults(requests);
    ASSERT_TRUE(endpoint->imageGate.awaitWaiting(4));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(endpoint->started, 4) << "the fifth read waits for a free place";
    endpoint->imageGate.open();

    const auto all = readAll(results);
    ASSERT_EQ(all.size(), requests.size());
    EXPECT_EQ(endpoint->maxInFlight, 4);
    int values = 0;
    for (const auto& result : all) {
        if (result.request().cullable.rawValue.contains("broken"))
            EXPECT_EQ(result,
                      ImageRenditionReadResult::failure(result.request(), MediaEndpointReadError::unreadable()));
        else if (result.request().cullable.rawValue.contains("empty"))
            EXPECT_EQ(result, ImageRenditionReadResult::absent(result.request()));
        else
            values += result.kind() == ImageRenditionReadResult::Kind::value;
    }
    EXPECT_EQ(values, 7);
}

TEST_F(MediaSessionRenditionTest, EndingTheStreamEarlyStartsNoFurtherReads)
{
    endpoint->imageGate.close();
    std::vector<ImageReadRequest> requests;
    for (int i = 0; i < 7; ++i)
        requests.push_back(request(items[i]));
    {
        auto results = session->renditionReadResults(requests);
        ASSERT_TRUE(endpoint->imageGate.awaitWaiting(4));
    }
    ASSERT_TRUE(eventually([&] { return endpoint->inFlight == 0; }));
    endpoint->imageGate.open();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(endpoint->started, 4);
}

TEST(MediaSessionRenditions, AnEmptySessionDropsNothingButStillAsksBothServices)
{
    auto endpoint = std::make_shared<SessionTestEndpoint>();
    auto analysis = std::make_shared<RecordingAnalysisService>();
    auto session = MediaSession::create(endpoint, {}, std::nullopt, {}, {}, analysis);
    session->invalidateRenditions();
    EXPECT_EQ(analysis->calls(), std::vector<std::vector<CullableRef>>{{}});
    auto results = session->renditionReadResults({});
    EXPECT_FALSE(nextWithin(results, 1s));
}
