#include "Kestrum/core/CancellationError.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace kestrum {
namespace {

TEST(MediaImageDecodeQueue, ACancelledCallReturnsAtOnceAndItsQueuedJobNeverRuns)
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

namespace kestrum {
namespace {

// Calls stopped at every point of their jobs' lives: before they start, while
// they wait in the queue, while they run and as they finish. Every call gives
// its own result or CancellationError, and every job that started ends.
TEST(MediaImageDecodeQueue, CallsStoppedAtAnyMomentGiveTheirResultOrCancellation)
{
    auto started = std::make_shared<std::atomic<int>>(0);
    auto ended = std::make_shared<std::atomic<int>>(0);
    std::atomic<int> wrongResults{0};
    {
        MediaImageDecodeQueue queue(2);
        std::vector<std::jthread> callers;
        for (int caller = 0; caller < 4; ++caller) {
            callers.emplace_back([&, caller] {
                for (int round = 0; round < 40; ++round) {
                    std::stop_source stop;
                    const int expected = caller * 1000 + round;
                    std::jthread canceller([&stop, round] {
                        std::this_thread::sleep_for(std::chrono::microseconds((round % 5) * 150));
                        stop.request_stop();
                    });
                    try {
                        const int value = queue.decode<int>(
                            [started, ended, expected](const MediaImageDecodeCancellation& cancellation) {
                                ++*started;
                                for (int step = 0; step < 20 && !cancellation.isCancelled(); ++step)
                                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                                ++*ended;
                                return expected;
                            },
                            stop.get_token());
                        if (value != expected)
                            ++wrongResults;
                    } catch (const CancellationError&) {
                    }
                }
            });
        }
    } // the queue finishes what it runs before it goes
    EXPECT_EQ(wrongResults.load(), 0);
    EXPECT_EQ(started->load(), ended->load());
}

} // namespace
} // namespace kestrum
