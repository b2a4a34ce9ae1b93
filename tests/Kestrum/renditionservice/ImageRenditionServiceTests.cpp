#include "Kestrum/renditionservice/ImageRenditionService.h"

#include "ImageEndpointScript.h"

#include <gtest/gtest.h>

#include <future>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using Priority = ImageRenditionRequestPriority;
using Target = ImageRenditionTarget;

// One image() call on a thread of its own, cancellable by the test.
struct PendingImage {
    std::stop_source stop;
    std::future<std::optional<ImageRendition>> result;

    std::optional<ImageRendition> get() { return result.get(); }
    bool isReady() const { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
};

class ImageRenditionServiceTest : public testing::Test {
protected:
    std::shared_ptr<ImageRenditionService> service = std::make_shared<ImageRenditionService>();
    std::shared_ptr<ImageReadScript> script = std::make_shared<ImageReadScript>();
    std::shared_ptr<ScriptedImageEndpoint> folder =
        std::make_shared<ScriptedImageEndpoint>(MediaEndpointID{"folder"}, MediaEndpointKind::filesystem, script);

    ImageReadRequest request(const QString& item, Target target = Target::thumbnail(256),
                             ImageRenditionPreferences preferences = defaultRenditionPreferences()) const
    {
        return imageRequest(folder->id(), item, target, preferences);
    }

    PendingImage start(const ImageReadRequest& request, std::shared_ptr<MediaEndpoint> endpoint = nullptr,
                       Priority priority = Priority::interactive)
    {
        if (!endpoint)
            endpoint = folder;
        PendingImage pending;
        pending.result = std::async(std::launch::async,
                                    [service = service, request, endpoint, priority, stop = pending.stop.get_token()] {
                                        return service->image(request, endpoint, priority, stop);
                                    });
        return pending;
    }

    std::optional<ImageRendition> read(const ImageReadRequest& request)
    {
        return service->image(request, folder, Priority::interactive);
    }

    bool waitForWaiters(std::size_t count)
    {
        return eventually([&] { return service->counts().inFlightWaiters == count; });
    }
};

} // namespace

TEST_F(ImageRenditionServiceTest, TwoConcurrentEqualRequestsShareOneReadAndOneStore)
{
    script->hold();
    auto first = start(request("a"));
    ASSERT_TRUE(script->waitForRunning(1));
    auto second = start(request("a"));
    ASSERT_TRUE(waitForWaiters(2));
    EXPECT_EQ(service->counts().inFlightReads, 1u);

    script->release();
    const auto one = first.get();
    const auto other = second.get();
    ASSERT_TRUE(one);
    EXPECT_EQ(one, other);
    EXPECT_EQ(script->readCount(), 1);
    const auto counts = service->counts();
    EXPECT_EQ(counts.renditionsStored, 1u);
    EXPECT_EQ(counts.inFlightReads, 0u);
    EXPECT_EQ(service->cachedImage(request("a")), one);
}

TEST_F(ImageRenditionServiceTest, AThumbnailIsAnsweredByTheSmallestLargerThumbnailOfTheSameItemAndPreferences)
{
    auto otherPreferences = defaultRenditionPreferences();
    otherPreferences.rawDecoding = RawDecodingPreference::appleRAW(AppleRAWDecoderVersion::version7);
    // Smaller first: once the larger is cached, it would answer the smaller.
    ASSERT_TRUE(read(request("a", Target::thumbnail(1024))));
    ASSERT_TRUE(read(request("a", Target::thumbnail(2048))));
    ASSERT_TRUE(read(request("b", Target::thumbnail(512))));
    ASSERT_TRUE(read(request("c", Target::display(1024))));
    ASSERT_EQ(script->readCount(), 4);

    struct Case {
        const char* name;
        ImageReadRequest request;
        std::optional<Target> answeredBy;
    };
    const Case cases[] = {
        {"smaller of the same item", request("a", Target::thumbnail(512)), Target::thumbnail(1024)},
        {"between the two cached sizes", request("a", Target::thumbnail(1500)), Target::thumbnail(2048)},
        {"exact size", request("a", Target::thumbnail(2048)), Target::thumbnail(2048)},
        {"larger than any cached", request("b", Target::thumbnail(1024)), std::nullopt},
        {"other preferences", request("a", Target::thumbnail(512), otherPreferences), std::nullopt},
        {"other item", request("d", Target::thumbnail(16)), std::nullopt},
        {"display for a thumbnail", request("c", Target::thumbnail(512)), std::nullopt},
        {"display of another size", request("c", Target::display(512)), std::nullopt},
        {"display for the original", request("c", Target::displayOriginal()), std::nullopt},
        {"exact display", request("c", Target::display(1024)), Target::display(1024)},
        {"analysis", request("a", Target::analysis(512)), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cached = service->cachedImage(c.request);
        ASSERT_EQ(cached.has_value(), c.answeredBy.has_value());
        if (cached) {
            EXPECT_EQ(cached->target, *c.answeredBy);
            EXPECT_EQ(cached->cullable, c.request.cullable);
        }
    }

    // A request the cache answers is not read again.
    EXPECT_EQ(read(request("a", Target::thumbnail(512)))->target, Target::thumbnail(1024));
    EXPECT_EQ(script->readCount(), 4);
    EXPECT_EQ(read(request("b", Target::thumbnail(1024)))->target, Target::thumbnail(1024));
    EXPECT_EQ(script->readCount(), 5);
}

TEST_F(ImageRenditionServiceTest, CacheLimitsDropTheLeastRecentlyUsedRendition)
{
    script->setImageSize([](const ImageReadRequest&) { return QSize(16, 16); }); // 1 KiB each
    service->setCacheMemoryLimits(3 * 1024, 3 * 1024);
    for (const char* item : {"a", "b", "c"})
        ASSERT_TRUE(read(request(item)));
    ASSERT_TRUE(service->cachedImage(request("a")));
    ASSERT_TRUE(read(request("d")));

    EXPECT_TRUE(service->cachedImage(request("a")));
    EXPECT_FALSE(service->cachedImage(request("b")));
    EXPECT_TRUE(service->cachedImage(request("c")));
    EXPECT_TRUE(service->cachedImage(request("d")));
    EXPECT_EQ(service->counts().thumbnailCost, 3 * 1024);

    // The display cache counts apart.
    for (const char* item : {"a", "b", "c", "d"})
        ASSERT_TRUE(read(request(item, Target::displayOriginal())));
    EXPECT_FALSE(service->cachedImage(request("a", Target::displayOriginal())));
    EXPECT_EQ(service->counts().displayCount, 3u);
    EXPECT_EQ(service->counts().thumbnailCount, 3u);
}

TEST_F(ImageRenditionServiceTest, ACacheLimitOfZeroReadsEveryTimeAndANewLimitEmptiesTheCache)
{
    service->setCacheMemoryLimits(0, -1);
    for (const auto& target : {Target::thumbnail(256), Target::display(800)}) {
        ASSERT_TRUE(read(request("a", target)));
        ASSERT_TRUE(read(request("a", target)));
        EXPECT_FALSE(service->cachedImage(request("a", target)));
    }
    EXPECT_EQ(script->readCount(), 4);
    EXPECT_EQ(service->counts().renditionsStored, 0u);

    service->setCacheMemoryLimits(1 << 20, 1 << 20);
    ASSERT_TRUE(read(request("a")));
    ASSERT_TRUE(read(request("a", Target::display(800))));
    service->setCacheMemoryLimits(1 << 20, 1 << 20);
    EXPECT_TRUE(service->cachedImage(request("a")));
    EXPECT_TRUE(service->cachedImage(request("a", Target::display(800))));
    service->setCacheMemoryLimits(1 << 21, 1 << 20);
    EXPECT_FALSE(service->cachedImage(request("a")));
    EXPECT_TRUE(service->cachedImage(request("a", Target::display(800))));
}

TEST_F(ImageRenditionServiceTest, AnalysisRequestsAreNeitherCachedNorShared)
{
    script->hold();
    auto first = start(request("a", Target::analysis(1024)), nullptr, Priority::critical);
    auto second = start(request("a", Target::analysis(1024)));
    ASSERT_TRUE(script->waitForRunning(2));
    EXPECT_EQ(service->counts().inFlightReads, 0u);
    script->release(2);
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    EXPECT_EQ(script->readCount(), 2);
    EXPECT_EQ(service->counts().renditionsStored, 0u);
    EXPECT_FALSE(service->cachedImage(request("a", Target::analysis(1024))));
}

TEST_F(ImageRenditionServiceTest, ACancelledCallerFailsAloneOnceTheSharedReadEnds)
{
    script->hold();
    auto first = start(request("a"));
    auto second = start(request("a"));
    auto third = start(request("a"));
    ASSERT_TRUE(waitForWaiters(3));

    second.stop.request_stop();
    ASSERT_TRUE(waitForWaiters(2));
    EXPECT_FALSE(second.isReady()); // it waits for the read like the others
    script->release();
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(third.get());
    EXPECT_THROW(second.get(), CancellationError);
    EXPECT_EQ(script->readCount(), 1);
    EXPECT_EQ(script->cancelledReads(), 0);
    EXPECT_EQ(service->counts().renditionsStored, 1u);
}

TEST_F(ImageRenditionServiceTest, CancellingEveryWaiterCancelsTheRead)
{
    script->hold();
    std::vector<PendingImage> callers;
    for (int i = 0; i < 3; ++i)
        callers.push_back(start(request("a")));
    ASSERT_TRUE(script->waitForRunning(1));
    ASSERT_TRUE(waitForWaiters(3));

    for (auto& caller : callers)
        caller.stop.request_stop();
    for (auto& caller : callers)
        EXPECT_THROW(caller.get(), CancellationError);
    EXPECT_EQ(script->cancelledReads(), 1);
    EXPECT_EQ(service->counts().inFlightReads, 0u);
    EXPECT_EQ(service->counts().renditionsStored, 0u);
    EXPECT_EQ(service->readGateCounts().localThumbnailRunning, 0);

    // A caller cancelled before it asks is refused at the gate: no read at all.
    std::stop_source cancelled;
    cancelled.request_stop();
    EXPECT_THROW(service->image(request("b"), folder, Priority::critical, cancelled.get_token()), CancellationError);
    EXPECT_EQ(script->readCount(), 1);
}

TEST_F(ImageRenditionServiceTest, CancellingTheLastWaiterOfAQueuedReadTakesItOffTheGate)
{
    service->setLocalThumbnailReadConcurrency(1);
    script->hold();
    auto running = start(request("a"));
    ASSERT_TRUE(script->waitForRunning(1));
    auto queued = start(request("b"));
    ASSERT_TRUE(eventually([&] { return service->readGateCounts().localThumbnailWaiting == 1; }));

    queued.stop.request_stop();
    EXPECT_THROW(queued.get(), CancellationError);
    EXPECT_EQ(service->readGateCounts().localThumbnailWaiting, 0u);
    EXPECT_EQ(service->counts().inFlightReads, 1u);
    script->release();
    EXPECT_TRUE(running.get());
    EXPECT_EQ(script->readCount(), 1);
    EXPECT_EQ(service->readGateCounts().localThumbnailRunning, 0);
}

TEST_F(ImageRenditionServiceTest, QueuedReadsGoByPriorityThenArrival)
{
    service->setLocalThumbnailReadConcurrency(1);
    script->hold();
    auto blocking = start(request("first"));
    ASSERT_TRUE(script->waitForRunning(1));
    std::vector<PendingImage> queued;
    const std::pair<const char*, Priority> arrivals[] = {
        {"background", Priority::background}, {"critical", Priority::critical}, {"interactive", Priority::interactive}};
    for (const auto& [item, priority] : arrivals) {
        const auto expected = queued.size() + 1;
        queued.push_back(start(request(item), folder, priority));
        ASSERT_TRUE(eventually([&] { return service->readGateCounts().localThumbnailWaiting == expected; }));
    }
    script->open();
    for (auto& caller : queued)
        EXPECT_TRUE(caller.get());
    EXPECT_TRUE(blocking.get());
    std::vector<QString> order;
    for (const auto& started : script->started())
        order.push_back(started.cullable.rawValue);
    EXPECT_EQ(order, (std::vector<QString>{"first", "critical", "interactive", "background"}));
}

TEST_F(ImageRenditionServiceTest, ReadsPassTheGateTheirSourceAndTargetChoose)
{
    enum class Gate { none, local, camera, networkThumbnail, networkOther };
    enum class Source { folder, networkFolder, localNetworkCapableFolder, camera, photoLibrary };
    struct Case {
        const char* name;
        Source source;
        Target target;
        Gate gate;
    };
    const Case cases[] = {
        {"folder thumbnail", Source::folder, Target::thumbnail(256), Gate::local},
        {"folder display", Source::folder, Target::display(2048), Gate::none},
        {"folder original", Source::folder, Target::displayOriginal(), Gate::none},
        {"folder analysis", Source::folder, Target::analysis(512), Gate::none},
        {"photo library thumbnail", Source::photoLibrary, Target::thumbnail(256), Gate::none},
        {"camera thumbnail", Source::camera, Target::thumbnail(256), Gate::camera},
        {"camera display", Source::camera, Target::display(2048), Gate::camera},
        {"camera analysis", Source::camera, Target::analysis(512), Gate::camera},
        {"network share thumbnail", Source::networkFolder, Target::thumbnail(256), Gate::networkThumbnail},
        {"network share display", Source::networkFolder, Target::display(2048), Gate::networkOther},
        {"network share analysis", Source::networkFolder, Target::analysis(512), Gate::networkOther},
        {"local folder of a network-capable kind", Source::localNetworkCapableFolder, Target::thumbnail(256),
         Gate::local},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service = std::make_shared<ImageRenditionService>();
        script = std::make_shared<ImageReadScript>();
        std::shared_ptr<MediaEndpoint> endpoint;
        switch (c.source) {
        case Source::folder:
            endpoint = std::make_shared<ScriptedImageEndpoint>(folder->id(), MediaEndpointKind::filesystem, script);
            break;
        case Source::networkFolder:
        case Source::localNetworkCapableFolder:
            endpoint =
                std::make_shared<ScriptedNetworkEndpoint>(folder->id(), script, c.source == Source::networkFolder);
            break;
        case Source::camera:
            endpoint = std::make_shared<ScriptedImageEndpoint>(folder->id(), MediaEndpointKind::camera, script);
            break;
        case Source::photoLibrary:
            endpoint = std::make_shared<ScriptedImageEndpoint>(folder->id(), MediaEndpointKind::applePhotos, script);
            break;
        }
        script->hold();
        auto pending = start(request("a", c.target), endpoint);
        ASSERT_TRUE(script->waitForRunning(1));
        const auto counts = service->readGateCounts();
        EXPECT_EQ(counts.localThumbnailRunning, c.gate == Gate::local ? 1 : 0);
        EXPECT_EQ(counts.camerasReading, c.gate == Gate::camera ? 1u : 0u);
        EXPECT_EQ(counts.networkThumbnailRunning, c.gate == Gate::networkThumbnail ? 1 : 0);
        EXPECT_EQ(counts.networkNonThumbnailRunning, c.gate == Gate::networkOther ? 1 : 0);
        script->release();
        EXPECT_TRUE(pending.get());
        const auto after = service->readGateCounts();
        EXPECT_EQ(after.localThumbnailRunning + after.networkThumbnailRunning + after.networkNonThumbnailRunning, 0);
        EXPECT_EQ(after.camerasReading, 0u);
    }
}

TEST_F(ImageRenditionServiceTest, EachCameraReadsOneImageAtATime)
{
    const auto camera =
        std::make_shared<ScriptedImageEndpoint>(MediaEndpointID{"cam1"}, MediaEndpointKind::camera, script);
    const auto otherCamera =
        std::make_shared<ScriptedImageEndpoint>(MediaEndpointID{"cam2"}, MediaEndpointKind::camera, script);
    script->hold();
    auto first = start(imageRequest(camera->id(), "a", Target::thumbnail(256)), camera);
    auto parallel = start(imageRequest(otherCamera->id(), "a", Target::display(1024)), otherCamera);
    ASSERT_TRUE(script->waitForRunning(2)); // different cameras read side by side
    auto second = start(imageRequest(camera->id(), "b", Target::display(1024)), camera);
    ASSERT_TRUE(eventually([&] { return service->readGateCounts().cameraWaiting == 1; }));
    EXPECT_EQ(script->running(), 2);

    script->open();
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(parallel.get());
    EXPECT_TRUE(second.get());
    EXPECT_EQ(script->maxRunning(), 2);
    EXPECT_EQ(service->readGateCounts().camerasReading, 0u);
}

TEST_F(ImageRenditionServiceTest, PhotoLibraryThumbnailsAreNeverGated)
{
    const auto library =
        std::make_shared<ScriptedImageEndpoint>(MediaEndpointID{"photos"}, MediaEndpointKind::applePhotos, script);
    service->setLocalThumbnailReadConcurrency(1);
    service->setNetworkThumbnailReadConcurrency(1);
    script->hold();
    std::vector<PendingImage> reads;
    for (const char* item : {"a", "b", "c", "d"})
        reads.push_back(start(imageRequest(library->id(), item, Target::thumbnail(256)), library));
    EXPECT_TRUE(script->waitForRunning(4));
    script->open();
    for (auto& pending : reads)
        EXPECT_TRUE(pending.get());
}

TEST_F(ImageRenditionServiceTest, NetworkSourcesShareTheNetworkPools)
{
    const auto share = std::make_shared<ScriptedNetworkEndpoint>(MediaEndpointID{"share"}, script, true);
    service->setNetworkThumbnailReadConcurrency(1);
    script->hold();
    auto firstThumbnail = start(imageRequest(share->id(), "a", Target::thumbnail(256)), share);
    ASSERT_TRUE(script->waitForRunning(1));
    auto secondThumbnail = start(imageRequest(share->id(), "b", Target::thumbnail(256)), share);
    ASSERT_TRUE(eventually([&] { return service->readGateCounts().networkWaiting == 1; }));
    std::vector<PendingImage> displays;
    for (const char* item : {"c", "d", "e", "f"})
        displays.push_back(start(imageRequest(share->id(), item, Target::display(1024)), share));
    ASSERT_TRUE(script->waitForRunning(4)); // one thumbnail and three others
    ASSERT_TRUE(eventually([&] { return service->readGateCounts().networkWaiting == 2; }));
    EXPECT_EQ(script->running(), 4);

    script->open();
    EXPECT_TRUE(firstThumbnail.get());
    EXPECT_TRUE(secondThumbnail.get());
    for (auto& pending : displays)
        EXPECT_TRUE(pending.get());
    EXPECT_EQ(script->maxRunning(), 4);
    const auto counts = service->readGateCounts();
    EXPECT_EQ(counts.networkThumbnailRunning + counts.networkNonThumbnailRunning, 0);
}

TEST_F(ImageRenditionServiceTest, InvalidatingItemsForgetsTheirRenditionsAndReadsInFlight)
{
    ASSERT_TRUE(read(request("a")));
    ASSERT_TRUE(read(request("a", Target::display(1024))));
    ASSERT_TRUE(read(request("b")));
    service->invalidate({request("a").cullable, CullableRef{MediaEndpointID{"elsewhere"}, "b"}});
    EXPECT_FALSE(service->cachedImage(request("a")));
    EXPECT_FALSE(service->cachedImage(request("a", Target::display(1024))));
    EXPECT_TRUE(service->cachedImage(request("b")));

    // A read that goes on despite its cancellation gives its waiters nothing
    // and is not kept; the next request reads afresh.
    script->ignoreCancellation();
    script->hold();
    const auto readsBefore = script->readCount();
    auto stale = start(request("c"));
    ASSERT_TRUE(script->waitForRunning(1));
    service->invalidate({request("c").cullable});
    EXPECT_EQ(service->counts().inFlightReads, 0u);
    auto fresh = start(request("c"));
    ASSERT_TRUE(script->waitForRunning(2));
    script->release(2);
    EXPECT_EQ(stale.get(), std::nullopt);
    EXPECT_TRUE(fresh.get());
    EXPECT_EQ(script->readCount(), readsBefore + 2);
}

TEST_F(ImageRenditionServiceTest, AnInvalidatedReadThatStopsGivesItsWaitersTheCancellation)
{
    script->hold();
    auto first = start(request("a"));
    auto second = start(request("a"));
    ASSERT_TRUE(script->waitForRunning(1));
    ASSERT_TRUE(waitForWaiters(2));
    service->invalidate({request("a").cullable});
    EXPECT_THROW(first.get(), CancellationError);
    EXPECT_THROW(second.get(), CancellationError);
    EXPECT_EQ(script->cancelledReads(), 1);
    EXPECT_EQ(service->counts().renditionsStored, 0u);
}

TEST_F(ImageRenditionServiceTest, EndpointErrorsAndMissingImagesReachEveryWaiterAndNothingIsKept)
{
    script->failWith(std::make_exception_ptr(MediaEndpointReadError::unreadable()));
    script->hold();
    auto first = start(request("a"));
    auto second = start(request("a"));
    ASSERT_TRUE(waitForWaiters(2));
    script->release();
    for (auto* pending : {&first, &second}) {
        try {
            pending->get();
            ADD_FAILURE() << "no error";
        } catch (const MediaEndpointReadError& error) {
            EXPECT_EQ(error, MediaEndpointReadError::unreadable());
        }
    }
    EXPECT_EQ(script->readCount(), 1);
    EXPECT_EQ(service->counts().inFlightReads, 0u);

    script->failWith(nullptr);
    script->answerNothing();
    auto third = start(request("b"));
    auto fourth = start(request("b"));
    ASSERT_TRUE(waitForWaiters(2));
    script->release();
    EXPECT_EQ(third.get(), std::nullopt);
    EXPECT_EQ(fourth.get(), std::nullopt);
    EXPECT_EQ(service->counts().renditionsStored, 0u);
    EXPECT_EQ(service->counts().inFlightReads, 0u);
}

TEST_F(ImageRenditionServiceTest, RemovingEverythingLeavesAdmittedReadsToReleaseTheirPermits)
{
    ASSERT_TRUE(read(request("cached")));
    script->ignoreCancellation();
    script->hold();
    auto running = start(request("a"));
    ASSERT_TRUE(script->waitForRunning(1));
    service->removeAllCachedImages();
    EXPECT_FALSE(service->cachedImage(request("cached")));
    EXPECT_EQ(service->counts().inFlightReads, 0u);
    EXPECT_EQ(service->readGateCounts().localThumbnailRunning, 1);

    script->release();
    EXPECT_EQ(running.get(), std::nullopt);
    EXPECT_EQ(service->readGateCounts().localThumbnailRunning, 0);
    EXPECT_FALSE(service->cachedImage(request("a")));
}

TEST(ImageRenditionServiceShared, IsOneServiceMadeOnFirstUse)
{
    const auto& shared = ImageRenditionService::shared();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared.get(), ImageRenditionService::shared().get());
    const auto counts = shared->readGateCounts();
    EXPECT_EQ(counts.localThumbnailReadConcurrency, 4);
    EXPECT_EQ(counts.networkThumbnailReadConcurrency, 3);
}
