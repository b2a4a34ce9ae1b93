#pragma once

// A background task that its owner keeps and cancels: the work runs on its
// own thread with a stop token; cancel() requests the stop, and destroying
// the handle requests the stop and waits for the work to return. A handle
// that the work itself lets go of as it returns (its last owner dropped by
// the work's own thread) cannot wait for itself: its thread is then let run
// out on its own.

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <utility>

namespace kestrum {

class OwnedTask {
public:
    OwnedTask() = default;
    explicit OwnedTask(std::function<void(std::stop_token)> work)
        : finished_(std::make_shared<std::atomic<bool>>(false))
    {
        thread_ = std::jthread([work = std::move(work), finished = finished_](std::stop_token stop) {
            work(stop);
            finished->store(true, std::memory_order_release);
        });
    }

    OwnedTask(OwnedTask&&) noexcept = default;
    OwnedTask& operator=(OwnedTask&& other) noexcept
    {
        if (this != &other) {
            release();
            thread_ = std::move(other.thread_);
            finished_ = std::move(other.finished_);
        }
        return *this;
    }
    ~OwnedTask() { release(); }

    void cancel()
    {
        if (thread_.joinable())
            thread_.request_stop();
    }
    void wait()
    {
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
            thread_.join();
    }
    void cancelAndWait()
    {
        cancel();
        wait();
    }
    // True from the start of the work until it returns.
    bool isRunning() const { return finished_ && !finished_->load(std::memory_order_acquire); }
    bool isCancelled() const { return thread_.joinable() && thread_.get_stop_token().stop_requested(); }

private:
    void release()
    {
        if (!thread_.joinable())
            return;
        thread_.request_stop();
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach(); // the work is returning: nothing is left to wait for
        else
            thread_.join();
    }

    std::shared_ptr<std::atomic<bool>> finished_;
    std::jthread thread_;  // declared last: joined before the flag goes
};

} // namespace kestrum
