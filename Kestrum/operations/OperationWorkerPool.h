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

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kestrum
