#include "Kestrum/filesystem/FilesystemEndpointTasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

namespace kestrum {
namespace {

using namespace std::chrono_literals;

// Waits until its stop is requested, then counts itself out.
auto untilStopped(std::atomic<int>& returned)
{
    return [&returned](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait(lock, stop, [] { return false; });
        ++returned;
    };
}

TEST(FilesystemEndpointTasks, destroyingTheSetStopsEveryTaskAndWaitsForIt)
{
    std::atomic<int> returned{0};
    {
        FilesystemEndpointTasks tasks;
        for (int i = 0; i < 3; ++i)
            tasks.start(untilStopped(returned));
        EXPECT_EQ(tasks.runningCount(), 3u);
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(returned, 0);
    }
    EXPECT_EQ(returned, 3) << "every task returned before the set was gone";
}

TEST(FilesystemEndpointTasks, finishedTasksAreLetGoAndACopyStartsEmpty)
{
    std::atomic<int> returned{0};
    FilesystemEndpointTasks tasks;
    std::promise<void> finish;
    tasks.start([done = finish.get_future().share()](std::stop_token) { done.wait(); });
    tasks.start(untilStopped(returned));
    finish.set_value();
    for (int i = 0; i < 200 && tasks.runningCount() != 1; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(tasks.runningCount(), 1u);
    tasks.start(untilStopped(returned));
    EXPECT_EQ(tasks.runningCount(), 2u);

    {
        const FilesystemEndpointTasks copy(tasks);
        EXPECT_EQ(copy.runningCount(), 0u);
    }
    EXPECT_EQ(returned, 0) << "a copy going away stops nothing of the original";
}

TEST(FilesystemEndpointTasks, theSetWaitsForItsTasksHoldingNoLock)
{
    // A stopped task that still asks the set something while the set goes
    // away must get its answer: the set waits for it without holding its lock.
    std::atomic<int> returned{0};
    auto tasks = std::make_unique<FilesystemEndpointTasks>();
    std::promise<void> running;
    tasks->start([&, set = tasks.get()](std::stop_token stop) {
        running.set_value();
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait(lock, stop, [] { return false; });
        std::this_thread::sleep_for(20ms); // the destructor is waiting by now
        set->runningCount();
        ++returned;
    });
    running.get_future().wait();
    auto destroyed = std::async(std::launch::async, [&] { tasks.reset(); });
    ASSERT_EQ(destroyed.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(returned, 1);
}

} // namespace
} // namespace kestrum
