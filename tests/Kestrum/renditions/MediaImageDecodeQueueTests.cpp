#include "Kestrum/core/CancellationError.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace kestrum {
namespace {

TEST(MediaImageDecodeQueue, aCancelledCallReturnsAtOnceAndItsQueuedJobNeverRuns)
{
    MediaImageDecodeQueue queue(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> blockerSawCancellation{false};
    std::atomic<bool> queuedJobRan{false};

    std::promise<void> started;
    std::promise<void> finished;
    std::stop_source blockerStop;
    auto blocker = std::async(std::launch::async, [&] {
        return queue.decode<int>(
            [&](const MediaImageDecodeCancellation& cancellation) {
                started.set_value();
                released.wait();
                blockerSawCancellation = cancellation.isCancelled();
                finished.set_value();
                return 1;
            },
            blockerStop.get_token());
    });
    started.get_future().wait(); // the one decode thread is busy from here on
    std::stop_source stop;
    auto queued = std::async(std::launch::async, [&] {
        return queue.decode<int>(
            [&](const MediaImageDecodeCancellation&) {
                queuedJobRan = true;
                return 2;
            },
            stop.get_token());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.request_stop();
    EXPECT_THROW(queued.get(), CancellationError);

    blockerStop.request_stop();
    EXPECT_THROW(blocker.get(), CancellationError) << "the waiting call does not wait for the running job";
    release.set_value();
    ASSERT_EQ(finished.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(blockerSawCancellation);

    // A later call runs after anything still queued ahead of it.
    EXPECT_EQ(queue.decode<int>([](const MediaImageDecodeCancellation&) { return 7; }, {}), 7);
    EXPECT_FALSE(queuedJobRan);
    EXPECT_THROW(
        queue.decode<int>([](const MediaImageDecodeCancellation&) -> int { throw std::runtime_error("bad"); }, {}),
        std::runtime_error);
}

} // namespace
} // namespace kestrum
