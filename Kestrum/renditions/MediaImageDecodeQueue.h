#pragma once

// The bridge between blocking decode work and the engine's cancellable
// calls. A decode queue runs one synchronous job at a time per slot on
// threads of its own; the caller waits for the job's outcome, and its stop
// token reaches the job both ways:
// - when the caller is stopped, it is released at once with
//   CancellationError; a job that has not started is taken out of the queue
//   and never runs, a running job sees its MediaImageDecodeCancellation turn
//   true and may stop early;
// - the job's result or error reaches the caller exactly once, and is
//   dropped (destroyed on the queue's thread) when the caller has already
//   been released.

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/renditions/MediaImageDecodeCancellation.h"

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrum {

// A pool of decode threads of a fixed width. Three process-wide queues of
// widths 2, 4 and 8 serve the engine, each made on first use and kept until
// the process ends; users take the one they need as a shared service, so
// that tests can give them their own.
class MediaImageDecodeQueue {
public:
    explicit MediaImageDecodeQueue(int width);
    // Jobs still waiting release their callers with CancellationError and
    // never run; running jobs are waited for.
    ~MediaImageDecodeQueue();
    MediaImageDecodeQueue(const MediaImageDecodeQueue&) = delete;
    MediaImageDecodeQueue& operator=(const MediaImageDecodeQueue&) = delete;

    // 2 at once: the network, camera, Photos-library and FTP sources' decodes
    // and every target but local thumbnails.
    static const std::shared_ptr<MediaImageDecodeQueue>& standard();
    // 4 at once: embedded-JPEG extraction, and nothing else.
    static const std::shared_ptr<MediaImageDecodeQueue>& embeddedJPEG();
    // 8 at once: thumbnails of local folders and of the Photos library.
    static const std::shared_ptr<MediaImageDecodeQueue>& thumbnails();

    int width() const { return int(threads_.size()); }

    // Runs `work` once on one of the queue's threads and gives its result,
    // or throws its error unchanged, or throws CancellationError when `stop`
    // is triggered before the outcome is handed over. A call whose `stop` is
    // already triggered queues nothing. Blocks the calling thread: never call
    // it from a job of the same queue.
    template <typename Result>
    Result decode(std::function<Result(const MediaImageDecodeCancellation&)> work, const std::stop_token& stop);

private:
    class Operation; // a job's block in the queue, until a thread takes it or it is cancelled
    struct Pool;     // the threads' shared list of operations

    template <typename Result> struct DecodeOperationState;

    // The queue's own steps: an operation holds a block that runs on a
    // thread, and a block that runs instead when the queue goes first.
    std::shared_ptr<Operation> makeOperation(std::function<void()> block, std::function<void()> abandon);
    void addOperation(const std::shared_ptr<Operation>& operation);
    // An operation still waiting leaves the queue and never runs; a running
    // or finished one is not touched.
    static void cancelQueuedOperation(const std::shared_ptr<Operation>& operation);

    template <typename Result>
    void enqueueOperation(std::function<Result(const MediaImageDecodeCancellation&)> work,
                          std::promise<Result> continuation,
                          const std::shared_ptr<DecodeOperationState<Result>>& state);
    template <typename Result>
    static void runOperation(DecodeOperationState<Result>& state,
                             const std::function<Result(const MediaImageDecodeCancellation&)>& work,
                             const MediaImageDecodeCancellation& cancellation);
    template <typename Result, typename Deliver>
    static void finishOperation(DecodeOperationState<Result>& state, Deliver&& deliver);
    template <typename Result> static void cancelOperation(DecodeOperationState<Result>& state);
    template <typename Result> static void abandonOperation(DecodeOperationState<Result>& state);
    template <typename Result> static bool isOperationCancelled(DecodeOperationState<Result>& state);

    std::shared_ptr<Pool> pool_;
    std::vector<std::thread> threads_;
};

// One job's shared state: the caller's cancellation handler, the operation's
// block and the job's cancellation check hold it; one lock guards `storage`
// and is held only for the short reads and writes below, never while the
// work runs, a caller is resumed or an operation is queued or cancelled.
template <typename Result> struct MediaImageDecodeQueue::DecodeOperationState {
    struct Storage {
        bool isCancelled = false;                         // the caller was stopped; never cleared
        std::shared_ptr<Operation> queuedOperation;       // from queueing until it runs or is cancelled
        std::optional<std::promise<Result>> continuation; // taken out by whoever resumes the caller
    };
    std::mutex mutex;
    Storage storage; // guarded by mutex
};

template <typename Result>
Result MediaImageDecodeQueue::decode(std::function<Result(const MediaImageDecodeCancellation&)> work,
                                     const std::stop_token& stop)
{
    auto state = std::make_shared<DecodeOperationState<Result>>();
    std::future<Result> outcome;
    {
        // Runs at once when `stop` is already triggered.
        const std::stop_callback onStop(stop, [state] { cancelOperation(*state); });
        checkCancellation(stop);
        std::promise<Result> continuation;
        outcome = continuation.get_future();
        enqueueOperation(std::move(work), std::move(continuation), state);
        outcome.wait();
    } // the handler is unregistered before the outcome is given
    return outcome.get();
}

template <typename Result>
void MediaImageDecodeQueue::enqueueOperation(std::function<Result(const MediaImageDecodeCancellation&)> work,
                                             std::promise<Result> continuation,
                                             const std::shared_ptr<DecodeOperationState<Result>>& state)
{
    MediaImageDecodeCancellation cancellation([state] { return isOperationCancelled(*state); });
    std::shared_ptr<Operation> operation =
        makeOperation([state, work = std::move(work), cancellation] { runOperation(*state, work, cancellation); },
                      [state] { abandonOperation(*state); });
    {
        std::unique_lock lock(state->mutex);
        if (state->storage.isCancelled) {
            lock.unlock();
            continuation.set_exception(std::make_exception_ptr(CancellationError()));
            return;
        }
        // The state and its operation hold each other until the operation
        // runs, is cancelled or is abandoned: each of those takes it out.
        state->storage.queuedOperation = operation;
        state->storage.continuation = std::move(continuation);
    }
    addOperation(operation);
}

template <typename Result>
void MediaImageDecodeQueue::runOperation(DecodeOperationState<Result>& state,
                                         const std::function<Result(const MediaImageDecodeCancellation&)>& work,
                                         const MediaImageDecodeCancellation& cancellation)
{
    {
        std::lock_guard lock(state.mutex);
        // The queue's thread keeps the operation alive while its block runs.
        state.storage.queuedOperation.reset();
        if (state.storage.isCancelled || !state.storage.continuation)
            return;
    }
    try {
        if constexpr (std::is_void_v<Result>) {
            work(cancellation);
            finishOperation(state, [](std::promise<Result>& continuation) { continuation.set_value(); });
        } else {
            // A result nobody takes any more is destroyed here, on this thread.
            Result result = work(cancellation);
            finishOperation(
                state, [&result](std::promise<Result>& continuation) { continuation.set_value(std::move(result)); });
        }
    } catch (...) {
        finishOperation(state, [error = std::current_exception()](std::promise<Result>& continuation) {
            continuation.set_exception(error);
        });
    }
}

template <typename Result, typename Deliver>
void MediaImageDecodeQueue::finishOperation(DecodeOperationState<Result>& state, Deliver&& deliver)
{
    std::optional<std::promise<Result>> continuation;
    {
        std::lock_guard lock(state.mutex);
        continuation.swap(state.storage.continuation);
    }
    if (continuation)
        deliver(*continuation);
}

template <typename Result> void MediaImageDecodeQueue::cancelOperation(DecodeOperationState<Result>& state)
{
    std::shared_ptr<Operation> operation;
    std::optional<std::promise<Result>> continuation;
    {
        std::lock_guard lock(state.mutex);
        state.storage.isCancelled = true;
        operation.swap(state.storage.queuedOperation);
        continuation.swap(state.storage.continuation);
    }
    if (operation)
        cancelQueuedOperation(operation);
    if (continuation)
        continuation->set_exception(std::make_exception_ptr(CancellationError()));
}

template <typename Result> void MediaImageDecodeQueue::abandonOperation(DecodeOperationState<Result>& state)
{
    std::shared_ptr<Operation> operation;
    std::optional<std::promise<Result>> continuation;
    {
        std::lock_guard lock(state.mutex);
        operation.swap(state.storage.queuedOperation);
        continuation.swap(state.storage.continuation);
    }
    if (continuation)
        continuation->set_exception(std::make_exception_ptr(CancellationError()));
}

template <typename Result> bool MediaImageDecodeQueue::isOperationCancelled(DecodeOperationState<Result>& state)
{
    std::lock_guard lock(state.mutex);
    return state.storage.isCancelled;
}

} // namespace kestrum
