#include "Kestrum/renditionservice/ImageRenditionService.h"

#include "ImageEndpointScript.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using Target = ImageRenditionTarget;

// How a stream ended and what it carried before.
struct ReceivedUpdates {
    std::vector<ImageRenditionUpdate> updates;
    std::exception_ptr error;
    bool ended = false;
};

// Reads the stream to its end, or until the time limit passes.
ReceivedUpdates receiveAll(ChannelReceiver<ImageRenditionUpdateResult>& receiver)
{
    ReceivedUpdates received;
    std::stop_source timeout;
    std::jthread watchdog([&](std::stop_token done) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        if (!wake.wait_for(lock, done, renditionWaitLimit, [] { return false; }))
            timeout.request_stop();
    });
    while (auto next = receiver.next(timeout.get_token())) {
        if (const auto* error = std::get_if<std::exception_ptr>(&*next))
            received.error = *error;
        else
            received.updates.push_back(std::get<ImageRenditionUpdate>(*next));
    }
    received.ended = !timeout.stop_requested();
    return received;
}

template <typename E> bool endedWith(const ReceivedUpdates& received)
{
    if (!received.error)
        return false;
    try {
        std::rethrow_exception(received.error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

ImageRenditionUpdate renditionUpdate(const ImageReadRequest& request, int side, bool isFinal)
{
    return {ImageReadScript::rendition(request, QSize(side, side)), isFinal};
}

class ImageRenditionServiceProgressiveTest : public testing::Test {
protected:
    std::shared_ptr<ImageRenditionService> service = std::make_shared<ImageRenditionService>();
    std::shared_ptr<ImageReadScript> script = std::make_shared<ImageReadScript>();
    std::shared_ptr<ScriptedProgressiveEndpoint> library = std::make_shared<ScriptedProgressiveEndpoint>(
        MediaEndpointID{"library"}, MediaEndpointKind::filesystem, script);
    std::shared_ptr<ScriptedImageEndpoint> folder =
        std::make_shared<ScriptedImageEndpoint>(MediaEndpointID{"folder"}, MediaEndpointKind::filesystem, script);

    ImageReadRequest libraryRequest(const QString& item, Target target = Target::thumbnail(256)) const
    {
        return imageRequest(library->id(), item, target);
    }
};

} // namespace

TEST_F(ImageRenditionServiceProgressiveTest, DeliversEveryStageInOrderAndKeepsOnlyTheFinalRendition)
{
    const auto request = libraryRequest("a");
    auto receiver = service->imageUpdates(request, library, ImageRenditionRequestPriority::interactive);
    const auto stream = library->waitForStream();
    ASSERT_TRUE(stream);
    EXPECT_EQ(service->readGateCounts().localThumbnailRunning, 1); // held for the whole stream
    const auto degraded = renditionUpdate(request, 8, false);
    const auto final = renditionUpdate(request, 32, true);
    stream->yield(degraded);
    ASSERT_TRUE(eventually([&] { return service->counts().renditionsStored == 0 && receiver.tryNext(); }));
    EXPECT_FALSE(service->cachedImage(request)); // a degraded stage is never kept
    stream->yield(final);
    stream->finish();

    const auto received = receiveAll(receiver);
    EXPECT_TRUE(received.ended);
    EXPECT_FALSE(received.error);
    EXPECT_EQ(received.updates, (std::vector<ImageRenditionUpdate>{final}));
    EXPECT_EQ(service->cachedImage(request), final.rendition);
    EXPECT_EQ(service->counts().renditionsStored, 1u);
    EXPECT_EQ(script->readCount(), 0);
    EXPECT_EQ(service->readGateCounts().localThumbnailRunning, 0);
}

TEST_F(ImageRenditionServiceProgressiveTest, AFinalUpdateOfAnInvalidatedItemIsDeliveredButNotKept)
{
    const auto request = libraryRequest("a");
    auto receiver = service->imageUpdates(request, library, ImageRenditionRequestPriority::interactive);
    const auto stream = library->waitForStream();
    ASSERT_TRUE(stream);
    stream->yield(renditionUpdate(request, 8, false));
    service->invalidate({request.cullable});
    stream->yield(renditionUpdate(request, 32, true));
    stream->finish();

    const auto received = receiveAll(receiver);
    ASSERT_EQ(received.updates.size(), 2u);
    EXPECT_TRUE(received.updates[1].isFinal);
    EXPECT_FALSE(service->cachedImage(request));
    EXPECT_EQ(service->counts().renditionsStored, 0u);
}

TEST_F(ImageRenditionServiceProgressiveTest, ACachedRenditionIsOneFinalUpdateWithoutARead)
{
    const auto request = imageRequest(folder->id(), "a", Target::display(1024));
    const auto cached = service->image(request, folder, ImageRenditionRequestPriority::interactive);
    ASSERT_TRUE(cached);
    for (const auto& endpoint : std::vector<std::shared_ptr<MediaEndpoint>>{folder, library}) {
        auto receiver = service->imageUpdates(request, endpoint, ImageRenditionRequestPriority::background);
        const auto received = receiveAll(receiver);
        EXPECT_TRUE(received.ended);
        EXPECT_EQ(received.updates, (std::vector<ImageRenditionUpdate>{{*cached, true}}));
    }
    EXPECT_EQ(script->readCount(), 1);
    EXPECT_EQ(library->openedStreams(), 0u);
}

TEST_F(ImageRenditionServiceProgressiveTest, AnAnalysisRequestIsOneReadEvenFromAProgressiveSource)
{
    const auto request = libraryRequest("a", Target::analysis(512));
    auto receiver = service->imageUpdates(request, library, ImageRenditionRequestPriority::critical);
    const auto received = receiveAll(receiver);
    ASSERT_EQ(received.updates.size(), 1u);
    EXPECT_TRUE(received.updates[0].isFinal);
    EXPECT_EQ(received.updates[0].rendition.target, request.target);
    EXPECT_EQ(script->readCount(), 1);
    EXPECT_EQ(library->openedStreams(), 0u);
    EXPECT_EQ(service->counts().renditionsStored, 0u);

    // Without an image the stream ends empty; an error ends it.
    script->answerNothing();
    auto empty = service->imageUpdates(request, library, ImageRenditionRequestPriority::critical);
    const auto none = receiveAll(empty);
    EXPECT_TRUE(none.ended);
    EXPECT_TRUE(none.updates.empty());
    EXPECT_FALSE(none.error);
    script->failWith(std::make_exception_ptr(MediaEndpointReadError::notFound()));
    auto failing = service->imageUpdates(request, library, ImageRenditionRequestPriority::critical);
    EXPECT_TRUE(endedWith<MediaEndpointReadError>(receiveAll(failing)));
}

TEST_F(ImageRenditionServiceProgressiveTest, StreamsOfAnOrdinarySourceShareOneRead)
{
    const auto request = imageRequest(folder->id(), "a", Target::thumbnail(256));
    script->hold();
    auto first = service->imageUpdates(request, folder, ImageRenditionRequestPriority::interactive);
    auto second = service->imageUpdates(request, folder, ImageRenditionRequestPriority::background);
    ASSERT_TRUE(eventually([&] { return service->counts().inFlightWaiters == 2; }));
    script->release();
    const auto one = receiveAll(first);
    const auto other = receiveAll(second);
    ASSERT_EQ(one.updates.size(), 1u);
    EXPECT_TRUE(one.updates[0].isFinal);
    EXPECT_EQ(one.updates, other.updates);
    EXPECT_EQ(script->readCount(), 1);
    EXPECT_EQ(service->cachedImage(request), one.updates[0].rendition);

    // No image: the stream ends without updates.
    script->answerNothing();
    auto empty = service->imageUpdates(imageRequest(folder->id(), "b", Target::thumbnail(256)), folder,
                                       ImageRenditionRequestPriority::interactive);
    script->release();
    const auto none = receiveAll(empty);
    EXPECT_TRUE(none.ended);
    EXPECT_TRUE(none.updates.empty());
    EXPECT_FALSE(none.error);
}

TEST_F(ImageRenditionServiceProgressiveTest, DroppingTheStreamStopsTheReadAndGivesThePermitBack)
{
    const auto request = libraryRequest("a");
    auto receiver = service->imageUpdates(request, library, ImageRenditionRequestPriority::interactive);
    const auto stream = library->waitForStream();
    ASSERT_TRUE(stream);
    stream->yield(renditionUpdate(request, 8, false));
    ASSERT_TRUE(eventually([&] { return receiver.tryNext().has_value(); }));

    receiver.cancel();
    EXPECT_TRUE(library->waitForDroppedStreams(1));
    EXPECT_TRUE(eventually([&] { return service->readGateCounts().localThumbnailRunning == 0; }));
    // A final update arriving now goes nowhere and is not kept.
    stream->yield(renditionUpdate(request, 32, true));
    EXPECT_FALSE(service->cachedImage(request));

    // Dropping a stream whose ordinary read waits cancels that read too.
    script->hold();
    auto waiting = service->imageUpdates(imageRequest(folder->id(), "b", Target::thumbnail(256)), folder,
                                         ImageRenditionRequestPriority::interactive);
    ASSERT_TRUE(script->waitForRunning(1));
    waiting.cancel();
    EXPECT_TRUE(eventually([&] { return script->cancelledReads() == 1; }));
    EXPECT_TRUE(eventually([&] { return service->counts().inFlightReads == 0; }));
}

TEST_F(ImageRenditionServiceProgressiveTest, AStreamWithoutAFinalUpdateKeepsNothingAndAFailureEndsIt)
{
    const auto request = libraryRequest("a");
    auto receiver = service->imageUpdates(request, library, ImageRenditionRequestPriority::interactive);
    auto stream = library->waitForStream(1);
    ASSERT_TRUE(stream);
    stream->yield(renditionUpdate(request, 8, false));
    stream->yield(renditionUpdate(request, 16, false));
    stream->finish();
    const auto received = receiveAll(receiver);
    EXPECT_TRUE(received.ended);
    EXPECT_FALSE(received.error);
    EXPECT_EQ(received.updates.size(), 2u);
    EXPECT_FALSE(service->cachedImage(request));

    auto failing = service->imageUpdates(request, library, ImageRenditionRequestPriority::interactive);
    stream = library->waitForStream(2);
    ASSERT_TRUE(stream);
    stream->yield(renditionUpdate(request, 8, false));
    stream->yield(std::make_exception_ptr(MediaEndpointReadError::permissionDenied()));
    stream->finish();
    const auto failed = receiveAll(failing);
    EXPECT_EQ(failed.updates.size(), 1u);
    EXPECT_TRUE(endedWith<MediaEndpointReadError>(failed));
    EXPECT_EQ(service->readGateCounts().localThumbnailRunning, 0);
}

TEST_F(ImageRenditionServiceProgressiveTest, ACameraStreamWaitsForTheCamerasPermit)
{
    const auto camera =
        std::make_shared<ScriptedProgressiveEndpoint>(MediaEndpointID{"camera"}, MediaEndpointKind::camera, script);
    const auto request = imageRequest(camera->id(), "a", Target::display(1024));
    auto first = service->imageUpdates(request, camera, ImageRenditionRequestPriority::interactive);
    const auto firstStream = camera->waitForStream(1);
    ASSERT_TRUE(firstStream);
    auto second = service->imageUpdates(imageRequest(camera->id(), "b", Target::display(1024)), camera,
                                        ImageRenditionRequestPriority::interactive);
    ASSERT_TRUE(eventually([&] { return service->readGateCounts().cameraWaiting == 1; }));
    EXPECT_EQ(camera->openedStreams(), 1u);

    firstStream->yield(renditionUpdate(request, 32, true));
    firstStream->finish();
    EXPECT_EQ(receiveAll(first).updates.size(), 1u);
    const auto secondStream = camera->waitForStream(2);
    ASSERT_TRUE(secondStream);
    secondStream->finish();
    EXPECT_TRUE(receiveAll(second).ended);
    EXPECT_EQ(service->readGateCounts().camerasReading, 0u);
}
