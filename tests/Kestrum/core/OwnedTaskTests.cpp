#include "Kestrum/core/OwnedTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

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
