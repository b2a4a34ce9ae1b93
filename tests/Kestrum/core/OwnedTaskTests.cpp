#include "Kestrum/core/OwnedTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

using kestrum::OwnedTask;

TEST(OwnedTask, DestroyingTheHandleStopsAndJoinsTheWork)
{
    std::atomic<bool> sawStop = false;
    {
        OwnedTask task([&](std::stop_token stop) {
            while (!stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawStop = true;
        });
        EXPECT_TRUE(task.isRunning());
    }
    EXPECT_TRUE(sawStop);
}

TEST(OwnedTask, ReplacingATaskCancelsThePreviousOne)
{
    std::atomic<int> stopped = 0;
    auto loop = [&](std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++stopped;
    };
    OwnedTask task(loop);
    task = OwnedTask(loop);
    EXPECT_EQ(stopped, 1);
    task.cancelAndWait();
    EXPECT_EQ(stopped, 2);
    EXPECT_FALSE(task.isRunning());
}

// The work may drop the last handle of its own task as it returns (a
// callback holding its owner goes last on the task's thread): that must not
// wait for itself.
TEST(OwnedTask, TheWorkMayLetGoOfItsOwnHandle)
{
    auto slot = std::make_shared<std::unique_ptr<OwnedTask>>();
    std::promise<void> handed;
    auto returned = std::make_shared<std::promise<void>>();
    auto hasReturned = returned->get_future();
    auto handedOver = handed.get_future().share();
    *slot = std::make_unique<OwnedTask>([slot, handedOver, returned](std::stop_token) {
        handedOver.wait();
        slot->reset();
        returned->set_value();
    });
    handed.set_value();
    EXPECT_EQ(hasReturned.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}
