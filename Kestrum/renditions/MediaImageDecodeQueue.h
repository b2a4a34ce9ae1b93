#pragma once

#include "Kestrum/core/CancellationError.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace kestrum {

// The check a running decode job hands on to its decoder, so that a caller
// who gives up stops the decode at its next check.
class MediaImageDecodeCancellation {
public:
    MediaImageDecodeCancellation() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
    bool isCancelled() const { return flag_->load(); }
    void cancel() const { flag_->store(true); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

// A pool of decode threads of a fixed width. Three process-wide queues
// exist, of widths 2, 4 and 8, each made on first use; users take the one
// they need as a shared service, so that tests can give them their own.
class MediaImageDecodeQueue {
public:
    explicit MediaImageDecodeQueue(int width);
    ~MediaImageDecodeQueue();
    MediaImageDecodeQueue(const MediaImageDecodeQueue&) = delete;
    MediaImageDecodeQueue& operator=(const MediaImageDecodeQueue&) = delete;

    static const std::shared_ptr<MediaImageDecodeQueue>& sharedNarrow(); // 2 at once
    static const std::shared_ptr<MediaImageDecodeQueue>& sharedMedium(); // 4 at once
    static const std::shared_ptr<MediaImageDecodeQueue>& sharedWide();   // 8 at once

    int width() const { return int(threads_.size()); }

    // Runs `job` on the queue and gives its result or throws its error. When
    // `stop` is triggered the call returns at once with CancellationError: a
    // job not started is skipped, a running one sees its cancellation, and
    // its late result is dropped.
    template <typename Result>
    Result decode(std::function<Result(const MediaImageDecodeCancellation&)> job, const std::stop_token& stop);

private:
    void enqueue(std::function<void()> work);

    std::mutex mutex_;
    std::condition_variable available_;
    std::deque<std::function<void()>> pending_; // guarded by mutex_
    bool stopping_ = false;                     // guarded by mutex_
    std::vector<std::thread> threads_;
};

template <typename Result>
Result MediaImageDecodeQueue::decode(std::function<Result(const MediaImageDecodeCancellation&)> job,
                                     const std::stop_token& stop)
{
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool cancelled = false;
        std::optional<Result> result;
        std::exception_ptr error;
        MediaImageDecodeCancellation cancellation;
    };
    auto state = std::make_shared<State>();
    const auto markCancelled = [state] {
        {
            std::lock_guard lock(state->mutex);
            state->cancelled = true;
        }
        state->cancellation.cancel();
        state->done.notify_all();
    };
    std::stop_callback onStop(stop, markCancelled);
    checkCancellation(stop);
    enqueue([state, job = std::move(job)] {
        {
            std::lock_guard lock(state->mutex);
            if (state->cancelled)
                return;
        }
        std::optional<Result> result;
        std::exception_ptr error;
        try {
            result.emplace(job(state->cancellation));
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(state->mutex);
            state->result = std::move(result);
            state->error = error;
            state->finished = true;
        }
        state->done.notify_all();
    });
    std::unique_lock lock(state->mutex);
    state->done.wait(lock, [&] { return state->finished || state->cancelled; });
    if (state->cancelled)
        throw CancellationError();
    if (state->error)
        std::rethrow_exception(state->error);
    return std::move(*state->result);
}

} // namespace kestrum
