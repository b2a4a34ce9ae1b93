#include "Kestrum/operations/OperationWorkerPool.h"
#include "tests/Kestrum/operations/SchedulerTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

using namespace kestrum;
using namespace std::chrono_literals;
using kestrum::test::waitLimit;

TEST(OperationWorkerPoolTest, WorkBeyondTheThreadLimitWaitsInOrder)
{
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        int running = 0, maxRunning = 0;
        std::vector<int> order;
        {
            OperationWorkerPool pool(threads);
            for (int i = 0; i < 6; ++i) {
                pool.post([&, i] {
                    std::unique_lock lock(mutex);
                    order.push_back(i);
                    maxRunning = std::max(maxRunning, ++running);
                    changed.notify_all();
                    changed.wait_for(lock, waitLimit, [&] { return released; });
                    --running;
                });
            }
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, waitLimit, [&] { return running == threads; }));
            released = true;
            changed.notify_all();
        } // the pool lets its queued work finish before it goes
        EXPECT_EQ(maxRunning, threads);
        ASSERT_EQ(order.size(), 6u);
        if (threads == 1) {
            EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        }
    }
}

TEST(OperationWorkerPoolTest, FollowUpLeftByAThreadForItselfIsNotLost)
{
    auto pool = std::make_shared<OperationWorkerPool>(1);
    std::promise<void> followUpRan;
    pool->post([&] {
        const OperationWorkerPool::FollowUpScope scope;
        pool->post([&] { followUpRan.set_value(); }); // nobody else posts or wakes a thread
    });
    EXPECT_EQ(followUpRan.get_future().wait_for(waitLimit), std::future_status::ready);
}

TEST(OperationWorkerPoolTest, PoolReleasedByItsOwnWorkGoesWithoutWaitingForItself)
{
    std::promise<void> destroyed;
    auto done = destroyed.get_future();
    std::shared_ptr<OperationWorkerPool> pool(new OperationWorkerPool(2), [&](OperationWorkerPool* p) {
        delete p;
        destroyed.set_value();
    });
    // The work holds the last reference: the pool is destroyed on its own thread.
    pool->post([keep = pool] {});
    pool.reset();
    EXPECT_EQ(done.wait_for(waitLimit), std::future_status::ready);
}
