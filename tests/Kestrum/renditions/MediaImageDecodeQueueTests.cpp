#include "Kestrum/core/CancellationError.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractionError.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace kestrum {
namespace {

using namespace std::chrono_literals;

// How many results jobs made, and what became of them: handed to their
// caller, or destroyed unclaimed because the caller had been released.
struct ResultLedger {
    std::atomic<int> made{0};
    std::atomic<int> delivered{0};
    std::atomic<int> dropped{0};
};

class CountedResult {
public:
    CountedResult(std::shared_ptr<ResultLedger> ledger, int id) : ledger_(std::move(ledger)), id_(id)
    {
        ++ledger_->made;
    }
    CountedResult(CountedResult&& other) noexcept : ledger_(std::move(other.ledger_)), id_(other.id_) {}
    CountedResult& operator=(CountedResult&&) = delete;
    ~CountedResult()
    {
        if (ledger_)
            ++ledger_->dropped;
    }
    // The caller takes the result: it no longer counts as dropped.
    int claim()
    {
        ++ledger_->delivered;
        ledger_.reset();
        return id_;
    }

private:
    std::shared_ptr<ResultLedger> ledger_;
    int id_;
};

// A job that holds one slot of a queue until it is released.
struct SlotHolder {
    std::promise<void> started;
    std::latch release{1};

    std::future<int> occupy(MediaImageDecodeQueue& queue, std::stop_token stop = {})
    {
        auto call = std::async(std::launch::async, [this, &queue, stop] {
            return queue.decode<int>(
                [this](const MediaImageDecodeCancellation&) {
                    started.set_value();
                    release.wait();
                    return 1;
                },
                stop);
        });
        started.get_future().wait();
        return call;
    }
};

TEST(MediaImageDecodeQueue, GivesTheJobsResultOrItsOwnErrorUnchanged)
{
    MediaImageDecodeQueue queue(2);
    EXPECT_EQ(queue.decode<int>([](const MediaImageDecodeCancellation&) { return 7; }, {}), 7);

    int runs = 0;
    queue.decode<void>([&](const MediaImageDecodeCancellation&) { ++runs; }, {});
    EXPECT_EQ(runs, 1);

    std::unique_ptr<QString> moved = queue.decode<std::unique_ptr<QString>>(
        [](const MediaImageDecodeCancellation&) { return std::make_unique<QString>(QStringLiteral("only")); }, {});
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, QStringLiteral("only"));

    try {
        queue.decode<int>(
            [](const MediaImageDecodeCancellation&) -> int {
                throw EmbeddedJPEGExtractionError::noEmbeddedJPEG(QUrl::fromLocalFile("/a/B.NEF"));
            },
            {});
        ADD_FAILURE() << "no error";
    } catch (const EmbeddedJPEGExtractionError& error) {
        EXPECT_EQ(error.kind, EmbeddedJPEGExtractionError::Kind::noEmbeddedJPEG);
        EXPECT_EQ(error.message(), QStringLiteral("No embedded JPEG was found in B.NEF."));
    }
}

TEST(MediaImageDecodeQueue, ACallerStoppedBeforeTheCallQueuesNothing)
{
    MediaImageDecodeQueue queue(1);
    std::stop_source stop;
    stop.request_stop();
    std::atomic<bool> ran{false};
    EXPECT_THROW(queue.decode<int>(
                     [&](const MediaImageDecodeCancellation&) {
                         ran = true;
                         return 1;
                     },
                     stop.get_token()),
                 CancellationError);
    // A later job runs after anything queued before it.
    EXPECT_EQ(queue.decode<int>([](const MediaImageDecodeCancellation&) { return 2; }, {}), 2);
    EXPECT_FALSE(ran);
}

TEST(MediaImageDecodeQueue, AJobStoppedWhileWaitingForASlotReleasesItsCallerAndNeverRuns)
{
    MediaImageDecodeQueue queue(1);
    SlotHolder holder;
    std::future<int> held = holder.occupy(queue);

    std::atomic<bool> ran{false};
    std::stop_source stop;
    std::promise<void> callerWaits;
    auto waiting = std::async(std::launch::async, [&] {
        callerWaits.set_value();
        return queue.decode<int>(
            [&](const MediaImageDecodeCancellation&) {
                ran = true;
                return 2;
            },
            stop.get_token());
    });
    callerWaits.get_future().wait();
    stop.request_stop();
    // Released while the queue's only slot is still held.
    EXPECT_THROW(waiting.get(), CancellationError);

    holder.release.count_down();
    EXPECT_EQ(held.get(), 1);
    EXPECT_EQ(queue.decode<int>([](const MediaImageDecodeCancellation&) { return 3; }, {}), 3);
    EXPECT_FALSE(ran);
}

TEST(MediaImageDecodeQueue, AJobStoppedWhileRunningSeesItAndItsLateResultIsDropped)
{
    MediaImageDecodeQueue queue(1);
    auto ledger = std::make_shared<ResultLedger>();
    std::promise<void> started;
    std::latch callerReleased(1);
    std::promise<bool> seenAfterRelease;
    std::stop_source stop;
    auto call = std::async(std::launch::async, [&] {
        return queue.decode<CountedResult>(
            [&](const MediaImageDecodeCancellation& cancellation) {
                const bool seenBefore = cancellation.isCancelled();
                started.set_value();
                callerReleased.wait();
                seenAfterRelease.set_value(!seenBefore && cancellation.isCancelled());
                return CountedResult(ledger, 1);
            },
            stop.get_token());
    });
    started.get_future().wait();
    stop.request_stop();
    EXPECT_THROW(call.get(), CancellationError) << "the caller does not wait for the running job";
    callerReleased.count_down();
    EXPECT_TRUE(seenAfterRelease.get_future().get()) << "the check turns true with the caller's stop";

    // The job still held the slot until it returned; its result went nowhere.
    EXPECT_EQ(queue.decode<int>([](const MediaImageDecodeCancellation&) { return 2; }, {}), 2);
    EXPECT_EQ(ledger->made, 1);
    EXPECT_EQ(ledger->dropped, 1);
    EXPECT_EQ(ledger->delivered, 0);
}

TEST(MediaImageDecodeQueue, StoppingAfterTheResultChangesNothing)
{
    MediaImageDecodeQueue queue(1);
    std::stop_source stop;
    MediaImageDecodeCancellation kept;
    EXPECT_EQ(queue.decode<int>(
                  [&](const MediaImageDecodeCancellation& cancellation) {
                      kept = cancellation;
                      return 5;
                  },
                  stop.get_token()),
              5);
    stop.request_stop();
    EXPECT_FALSE(kept.isCancelled());
}

// Callers stopped at every moment of their jobs' lives, from many threads at
// once: before the call, while queued, while running, as the job finishes and
// after. Each call ends once, with its own job's result or CancellationError;
// every result a job made is either handed to its caller or dropped.
TEST(MediaImageDecodeQueue, ManyCallersStoppedAtRandomMomentsEachEndOnce)
{
    auto ledger = std::make_shared<ResultLedger>();
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    std::atomic<int> values{0};
    std::atomic<int> cancellations{0};
    std::atomic<int> wrongResults{0};
    constexpr int callers = 8;
    constexpr int rounds = 60;
    {
        MediaImageDecodeQueue queue(2);
        std::vector<std::jthread> threads;
        for (int caller = 0; caller < callers; ++caller) {
            threads.emplace_back([&, caller] {
                std::mt19937 generator{unsigned(caller)};
                for (int round = 0; round < rounds; ++round) {
                    const int id = caller * 1000 + round;
                    std::stop_source stop;
                    const int moment = int(generator() % 6);
                    if (moment == 0)
                        stop.request_stop();
                    std::jthread canceller;
                    if (moment > 0 && moment < 5) {
                        const auto delay = std::chrono::microseconds(generator() % 400);
                        canceller = std::jthread([stop, delay]() mutable {
                            const auto until = std::chrono::steady_clock::now() + delay;
                            while (std::chrono::steady_clock::now() < until)
                                std::this_thread::yield();
                            stop.request_stop();
                        });
                    }
                    try {
                        CountedResult result = queue.decode<CountedResult>(
                            [&, id](const MediaImageDecodeCancellation& cancellation) {
                                ++started;
                                for (int step = 0; step < 10 && !cancellation.isCancelled(); ++step)
                                    std::this_thread::sleep_for(20us);
                                ++ended;
                                return CountedResult(ledger, id);
                            },
                            stop.get_token());
                        ++values;
                        if (result.claim() != id)
                            ++wrongResults;
                    } catch (const CancellationError&) {
                        ++cancellations;
                    }
                    if (moment == 5)
                        stop.request_stop();
                }
            });
        }
    } // the queue waits for the jobs it runs before it goes
    EXPECT_EQ(values + cancellations, callers * rounds);
    EXPECT_EQ(wrongResults, 0);
    EXPECT_EQ(started, ended);
    EXPECT_EQ(ledger->made, started);
    EXPECT_EQ(ledger->delivered, values);
    EXPECT_EQ(ledger->delivered + ledger->dropped, ledger->made);
    EXPECT_GT(values, 0);
    EXPECT_GT(cancellations, 0);
}

TEST(MediaImageDecodeQueue, TheSharedQueuesRunTwoFourAndEightJobsAtOnce)
{
    struct Case {
        const char* name;
        const std::shared_ptr<MediaImageDecodeQueue>& queue;
        int width;
    };
    const Case cases[] = {
        {"standard", MediaImageDecodeQueue::standard(), 2},
        {"embeddedJPEG", MediaImageDecodeQueue::embeddedJPEG(), 4},
        {"thumbnails", MediaImageDecodeQueue::thumbnails(), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.queue);
        EXPECT_EQ(c.queue->width(), c.width);

        std::mutex mutex;
        std::condition_variable changed;
        int running = 0;
        int mostRunning = 0;
        std::latch release(1);
        std::vector<std::future<int>> calls;
        for (int job = 0; job < 2 * c.width + 1; ++job) {
            calls.push_back(std::async(std::launch::async, [&] {
                return c.queue->decode<int>(
                    [&](const MediaImageDecodeCancellation&) {
                        {
                            std::lock_guard lock(mutex);
                            mostRunning = std::max(mostRunning, ++running);
                        }
                        changed.notify_all();
                        release.wait();
                        std::lock_guard lock(mutex);
                        --running;
                        return 1;
                    },
                    {});
            }));
        }
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return running == c.width; }));
            // Further jobs wait for a slot rather than start.
            EXPECT_FALSE(changed.wait_for(lock, 50ms, [&] { return running > c.width; }));
        }
        // The other queues' slots are their own.
        for (const Case& other : cases) {
            if (other.queue != c.queue) {
                EXPECT_EQ(other.queue->decode<int>([](const MediaImageDecodeCancellation&) { return 3; }, {}), 3)
                    << other.name;
            }
        }
        release.count_down();
        for (std::future<int>& call : calls)
            EXPECT_EQ(call.get(), 1);
        EXPECT_EQ(mostRunning, c.width);
    }
    EXPECT_EQ(MediaImageDecodeQueue::standard(), MediaImageDecodeQueue::standard());
}

TEST(MediaImageDecodeQueue, AQueueThatGoesReleasesItsWaitingCallersAndFinishesItsRunningJobs)
{
    auto queue = std::make_unique<MediaImageDecodeQueue>(1);
    // The queue stays in memory until its running job ends, which is after
    // the waiting call has returned.
    MediaImageDecodeQueue* const going = queue.get();
    SlotHolder holder;
    std::future<int> held = holder.occupy(*queue);
    std::atomic<bool> ran{false};
    std::promise<void> callerWaits;
    auto waiting = std::async(std::launch::async, [&] {
        callerWaits.set_value();
        return going->decode<int>(
            [&](const MediaImageDecodeCancellation&) {
                ran = true;
                return 2;
            },
            {});
    });
    callerWaits.get_future().wait();
    // The waiting call may be queued or not yet: either way it ends without running.
    auto destroyed = std::async(std::launch::async, [&] { queue.reset(); });
    EXPECT_THROW(waiting.get(), CancellationError);
    holder.release.count_down();
    destroyed.get();
    EXPECT_EQ(held.get(), 1);
    EXPECT_FALSE(ran);
}

TEST(MediaImageDecodeCancellation, AnswersFromItsSource)
{
    EXPECT_FALSE(MediaImageDecodeCancellation().isCancelled());

    std::stop_source stop;
    const MediaImageDecodeCancellation fromToken(stop.get_token());
    const MediaImageDecodeCancellation copy = fromToken;
    EXPECT_FALSE(fromToken.isCancelled());
    stop.request_stop();
    EXPECT_TRUE(fromToken.isCancelled());
    EXPECT_TRUE(copy.isCancelled());

    std::atomic<bool> flag{false};
    const MediaImageDecodeCancellation fromCheck([&] { return flag.load(); });
    EXPECT_FALSE(fromCheck.isCancelled());
    flag = true;
    EXPECT_TRUE(fromCheck.isCancelled());
}

} // namespace
} // namespace kestrum
