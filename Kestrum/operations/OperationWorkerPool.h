#pragma once

#include <functional>
#include <memory>

namespace kestrum {

// The threads a scheduler runs its operations on. Threads are started as
// work arrives, up to `maximumThreadCount`, and reused; work beyond that
// waits in order. Work must never wait for other work of the same pool.
// Destroying the pool lets queued work finish and joins every thread (a
// thread that destroys the pool itself is let go instead).
class OperationWorkerPool {
public:
    explicit OperationWorkerPool(int maximumThreadCount);
    ~OperationWorkerPool();
    OperationWorkerPool(const OperationWorkerPool&) = delete;
    OperationWorkerPool& operator=(const OperationWorkerPool&) = delete;

    void post(std::function<void()> work);

    // Whether the calling thread is one of this pool's threads, running its work.
    static bool isRunningWorkOf(const OperationWorkerPool& pool);

    // Marks the end of a piece of work that starts its own continuation:
    // while a scope lives on one of the pool's threads, the first work that
    // thread posts is left for the thread itself to take when it returns,
    // instead of waking another. The thread must not wait for that work.
    class FollowUpScope {
    public:
        FollowUpScope();
        ~FollowUpScope();
        FollowUpScope(const FollowUpScope&) = delete;
        FollowUpScope& operator=(const FollowUpScope&) = delete;
    };

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kestrum
