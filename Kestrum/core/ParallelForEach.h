#pragma once

// Bounded parallel loops for work that a caller runs to completion (listing
// a folder, reading details of many files, moving files). The calling
// thread takes part; extra threads come from a budget shared by every loop
// of the process, so loops running at once on several workers never put
// more threads on the machine than it has cores. A loop that finds the
// budget spent runs on fewer threads, at least on the caller's own.

#include <atomic>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <stop_token>

namespace kestrum {

// How many extra threads parallel loops may run at once.
class ParallelBudget {
public:
    // One fewer than the machine's cores (the callers' threads run too).
    ParallelBudget();
    explicit ParallelBudget(std::size_t extraThreads);

    // The budget every loop shares unless it is given its own.
    static std::shared_ptr<ParallelBudget> shared();

    // Takes up to `wanted` threads from the budget and returns how many it got.
    std::size_t take(std::size_t wanted);
    void giveBack(std::size_t threads);

    std::size_t available() const { return available_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::size_t> available_;
};

// Calls `body(index)` for every index below `count`, on at most `limit`
// threads including the caller's. Indices start in order; once `stop` is
// requested, or a body has thrown, no further index starts. Returns when
// every started body has returned; the first exception a body threw is then
// rethrown.
void parallelForEachIndex(std::size_t count, std::size_t limit, const std::stop_token& stop,
                          const std::function<void(std::size_t index)>& body,
                          const std::shared_ptr<ParallelBudget>& budget = ParallelBudget::shared());

// The same over the elements of a random-access range.
template <typename Items, typename Body>
void parallelForEach(Items& items, std::size_t limit, const std::stop_token& stop, Body&& body,
                     const std::shared_ptr<ParallelBudget>& budget = ParallelBudget::shared())
{
    parallelForEachIndex(
        std::size(items), limit, stop, [&](std::size_t index) { body(items[index]); }, budget);
}

} // namespace kestrum
