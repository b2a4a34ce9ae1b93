#include "Kestrum/core/ParallelForEach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using kestrum::ParallelBudget;
using kestrum::parallelForEach;
using kestrum::parallelForEachIndex;

namespace {

// Runs a loop whose bodies hold their thread a moment and records how many
// ran at once and on which threads.
struct Concurrency {
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;

    void body()
    {
        const int now = ++running;
        int seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        {
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --running;
    }
};

} // namespace

TEST(ParallelForEach, EveryElementOnceWithinTheLimitAndTheBudget)
{
    struct Case {
        const char* name;
        std::size_t count;
        std::size_t limit;
        std::size_t budget;
        int maximumThreads;
    };
    const Case cases[] = {
        {"limit below budget", 40, 3, 8, 3},
        {"budget below limit", 40, 8, 1, 2},
        {"spent budget runs on the caller", 10, 8, 0, 1},
        {"limit of one", 10, 1, 8, 1},
        {"limit of zero counts as one", 10, 0, 8, 1},
        {"fewer elements than threads", 2, 8, 8, 2},
        {"no elements", 0, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto budget = std::make_shared<ParallelBudget>(c.budget);
        std::vector<std::atomic<int>> visits(c.count);
        Concurrency concurrency;
        parallelForEachIndex(
            c.count, c.limit, {},
            [&](std::size_t index) {
                ++visits[index];
                concurrency.body();
            },
            budget);
        EXPECT_TRUE(std::all_of(visits.begin(), visits.end(), [](const auto& v) { return v.load() == 1; }));
        EXPECT_LE(concurrency.peak.load(), c.maximumThreads);
        EXPECT_LE(int(concurrency.threads.size()), c.maximumThreads);
        EXPECT_EQ(budget->available(), c.budget) << "the loop gives its threads back";
    }
}

TEST(ParallelForEach, LoopsRunningAtOnceShareOneBudget)
{
    const auto budget = std::make_shared<ParallelBudget>(2);
    Concurrency concurrency;
    std::vector<int> items(30);
    {
        std::vector<std::jthread> callers;
        for (int i = 0; i < 4; ++i)
            callers.emplace_back(
                [&] { parallelForEach(items, 8, {}, [&](int&) { concurrency.body(); }, budget); });
    }
    // Four callers and two extra threads among them.
    EXPECT_LE(concurrency.peak.load(), 6);
    EXPECT_EQ(budget->available(), 2u);
}

TEST(ParallelForEach, AStopOrAThrowingBodyStartsNoFurtherElement)
{
    // On the caller's thread alone the elements start one after another, so
    // the count of those that started is exact.
    {
        SCOPED_TRACE("stop requested by a body");
        std::stop_source source;
        std::atomic<int> started{0};
        parallelForEachIndex(1000, 1, source.get_token(), [&](std::size_t index) {
            ++started;
            if (index == 5)
                source.request_stop();
        });
        EXPECT_EQ(started.load(), 6);
    }
    {
        SCOPED_TRACE("stopped before the loop");
        std::stop_source source;
        source.request_stop();
        std::atomic<int> started{0};
        parallelForEachIndex(10, 4, source.get_token(), [&](std::size_t) { ++started; });
        EXPECT_EQ(started.load(), 0);
    }
    {
        SCOPED_TRACE("a body throws");
        std::atomic<int> started{0};
        EXPECT_THROW(parallelForEachIndex(1000, 1, {},
                                          [&](std::size_t index) {
                                              ++started;
                                              if (index == 3)
                                                  throw std::runtime_error("unreadable");
                                          }),
                     std::runtime_error);
        EXPECT_EQ(started.load(), 4);
    }
    {
        SCOPED_TRACE("a body throws on one of several threads");
        const auto budget = std::make_shared<ParallelBudget>(3);
        EXPECT_THROW(parallelForEachIndex(
                         1000, 4, {},
                         [&](std::size_t index) {
                             if (index == 3)
                                 throw std::runtime_error("unreadable");
                         },
                         budget),
                     std::runtime_error);
        EXPECT_EQ(budget->available(), 3u) << "the loop gives its threads back";
    }
}
