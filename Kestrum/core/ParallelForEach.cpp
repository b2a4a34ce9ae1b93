#include "Kestrum/core/ParallelForEach.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrum {

ParallelBudget::ParallelBudget()
    : ParallelBudget(std::max<std::size_t>(std::thread::hardware_concurrency(), 1) - 1)
{
}

ParallelBudget::ParallelBudget(std::size_t extraThreads)
    : available_(extraThreads)
{
}

std::shared_ptr<ParallelBudget> ParallelBudget::shared()
{
    static const auto budget = std::make_shared<ParallelBudget>();
    return budget;
}

std::size_t ParallelBudget::take(std::size_t wanted)
{
    std::size_t current = available_.load(std::memory_order_relaxed);
    while (true) {
        const std::size_t taken = std::min(current, wanted);
        if (taken == 0)
            return 0;
        if (available_.compare_exchange_weak(current, current - taken, std::memory_order_acq_rel))
            return taken;
    }
}

void ParallelBudget::giveBack(std::size_t threads)
{
    available_.fetch_add(threads, std::memory_order_acq_rel);
}

void parallelForEachIndex(std::size_t count, std::size_t limit, const std::stop_token& stop,
                          const std::function<void(std::size_t)>& body, const std::shared_ptr<ParallelBudget>& budget)
{
    if (count == 0)
        return;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr firstError;
    std::mutex errorMutex;
    const auto run = [&] {
        while (!failed.load(std::memory_order_acquire) && !stop.stop_requested()) {
            const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
            if (index >= count)
                return;
            try {
                body(index);
            } catch (...) {
                const std::lock_guard lock(errorMutex);
                if (!firstError)
                    firstError = std::current_exception();
                failed.store(true, std::memory_order_release);
            }
        }
    };

    const std::size_t wanted = std::min(std::max<std::size_t>(limit, 1), count) - 1;
    const std::size_t extra = wanted > 0 && budget ? budget->take(wanted) : 0;
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(extra);
        try {
            for (std::size_t i = 0; i < extra; ++i)
                helpers.emplace_back(run);
        } catch (const std::system_error&) {
            // No thread to be had: the threads started so far and the caller do the work.
        }
        run();
    }
    if (extra > 0)
        budget->giveBack(extra);
    if (firstError)
        std::rethrow_exception(firstError);
}

} // namespace kestrum
