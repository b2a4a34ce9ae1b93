#include "Kestrum/operations/OperationWorkerPool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrum {

struct OperationWorkerPool::State {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> queue; // guarded by mutex
    std::vector<std::thread> threads;        // guarded by mutex
    int idleThreads = 0;                     // guarded by mutex
    bool stopping = false;                   // guarded by mutex
    int maximumThreadCount = 1;
};

namespace {

// The pool whose work the current thread runs, and whether that work has
// already left one follow-up for this thread to take when it returns.
thread_local const OperationWorkerPool::State* currentPool = nullptr;
thread_local bool inFollowUpScope = false;
thread_local bool leftFollowUp = false;

void workLoop(const std::shared_ptr<OperationWorkerPool::State>& state)
{
    currentPool = state.get();
    std::unique_lock lock(state->mutex);
    for (;;) {
        ++state->idleThreads;
        state->ready.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
        --state->idleThreads;
        if (state->queue.empty())
            return; // stopping and drained
        auto work = std::move(state->queue.front());
        state->queue.pop_front();
        lock.unlock();
        leftFollowUp = false;
        work();
        work = nullptr; // release what the work held before taking the lock again
        lock.lock();
    }
}

} // namespace

OperationWorkerPool::OperationWorkerPool(int maximumThreadCount) : state_(std::make_shared<State>())
{
    state_->maximumThreadCount = std::max(maximumThreadCount, 1);
}

OperationWorkerPool::~OperationWorkerPool()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        threads.swap(state_->threads);
    }
    state_->ready.notify_all();
    for (auto& thread : threads) {
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach(); // the last work of this thread released the pool; it ends on its own
        else
            thread.join();
    }
}

OperationWorkerPool::FollowUpScope::FollowUpScope()
{
    inFollowUpScope = true;
}
OperationWorkerPool::FollowUpScope::~FollowUpScope()
{
    inFollowUpScope = false;
}

bool OperationWorkerPool::isRunningWorkOf(const OperationWorkerPool& pool)
{
    return currentPool == pool.state_.get();
}

void OperationWorkerPool::post(std::function<void()> work)
{
    const bool takenOnReturn = inFollowUpScope && currentPool == state_.get() && !leftFollowUp;
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.push_back(std::move(work));
        if (takenOnReturn) {
            leftFollowUp = true;
            return;
        }
        const bool needsThread =
            state_->idleThreads < int(state_->queue.size()) && int(state_->threads.size()) < state_->maximumThreadCount;
        if (needsThread)
            state_->threads.emplace_back([state = state_] { workLoop(state); });
    }
    state_->ready.notify_one();
}

} // namespace kestrum
