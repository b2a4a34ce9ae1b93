#pragma once

// A thread-safe stream of values from producers to one consumer.
//
// makeChannel<T>(policy) gives a sender (copyable, shared by producers) and a
// receiver (move-only, held by the one consumer). The receiver blocks in
// next() until a value arrives, the channel is finished, or the stop token is
// triggered. The channel is finished by finish(), or when the last copy of
// its sender goes away, so that a consumer never waits for producers that no
// longer exist. The termination callback runs exactly once: when the channel
// is finished, or when the receiver goes away first (destroyed or
// cancelled); it may run on the thread that drops the last sender, inside
// that sender's destructor.
//
// A consumer that must not wait sets a readiness callback (setOnReady): it
// runs, on the producer's thread and outside the channel's lock, after each
// value arrives and once when the channel ends; the consumer then drains
// with tryNext() and asks atEnd().

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace kestrum {

struct ChannelBuffering {
    enum class Kind { unbounded, newest, oldest };

    static ChannelBuffering unbounded() { return {Kind::unbounded, 0}; }
    // Keeps the newest `limit` values, dropping the oldest when full.
    static ChannelBuffering bufferingNewest(std::size_t limit) { return {Kind::newest, limit}; }
    // Keeps the oldest `limit` values, dropping new ones when full.
    static ChannelBuffering bufferingOldest(std::size_t limit) { return {Kind::oldest, limit}; }

    Kind kind = Kind::unbounded;
    std::size_t limit = 0;
};

enum class ChannelTermination { finished, cancelled };

enum class ChannelYieldResult { enqueued, dropped, terminated };

template <typename T>
class ChannelSender;
template <typename T>
class ChannelReceiver;
template <typename T>
std::pair<ChannelSender<T>, ChannelReceiver<T>> makeChannel(ChannelBuffering buffering = ChannelBuffering::unbounded());

namespace detail {

template <typename T>
class ChannelState {
public:
    explicit ChannelState(ChannelBuffering buffering) : buffering_(buffering) {}

    ChannelYieldResult push(T value)
    {
        std::unique_lock lock(mutex_);
        if (terminated_)
            return ChannelYieldResult::terminated;
        auto result = ChannelYieldResult::enqueued;
        switch (buffering_.kind) {
        case ChannelBuffering::Kind::unbounded:
            break;
        case ChannelBuffering::Kind::newest:
            if (buffering_.limit == 0)
                return ChannelYieldResult::dropped;
            if (buffer_.size() >= buffering_.limit) {
                buffer_.pop_front();
                result = ChannelYieldResult::dropped;
            }
            break;
        case ChannelBuffering::Kind::oldest:
            if (buffer_.size() >= buffering_.limit)
                return ChannelYieldResult::dropped;
            break;
        }
        buffer_.push_back(std::move(value));
        std::function<void()> onReady = onReady_;
        lock.unlock();
        ready_.notify_one();
        if (onReady)
            onReady();
        return result;
    }

    void terminate(ChannelTermination how)
    {
        std::function<void(ChannelTermination)> callback;
        std::function<void()> onReady;
        {
            std::lock_guard lock(mutex_);
            if (how == ChannelTermination::cancelled)
                buffer_.clear();
            if (terminated_)
                return;
            terminated_ = true;
            termination_ = how;
            callback = std::move(onTermination_);
            onTermination_ = nullptr;
            onReady = std::move(onReady_);
            onReady_ = nullptr;
        }
        ready_.notify_all();
        if (callback)
            callback(how);
        if (onReady && how == ChannelTermination::finished)
            onReady();
    }

    // Runs at once (outside the lock) when values are buffered or the
    // channel has already ended.
    void setOnReady(std::function<void()> callback)
    {
        std::unique_lock lock(mutex_);
        const bool readyNow = terminated_ || !buffer_.empty();
        if (!terminated_)
            onReady_ = callback;
        lock.unlock();
        if (readyNow && callback)
            callback();
    }

    bool isDrainedAndEnded() const
    {
        std::lock_guard lock(mutex_);
        return terminated_ && buffer_.empty();
    }

    std::optional<T> pop(std::stop_token stop)
    {
        // Registered before taking the lock: it runs inline when the stop
        // was already requested.
        std::stop_callback wake(stop, [this] {
            std::lock_guard guard(mutex_);
            ready_.notify_all();
        });
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !buffer_.empty() || terminated_ || stop.stop_requested(); });
        if (buffer_.empty())
            return std::nullopt;
        T value = std::move(buffer_.front());
        buffer_.pop_front();
        return value;
    }

    std::optional<T> tryPop()
    {
        std::lock_guard lock(mutex_);
        if (buffer_.empty())
            return std::nullopt;
        T value = std::move(buffer_.front());
        buffer_.pop_front();
        return value;
    }

    // Runs at once (outside the lock) when the channel has already ended.
    void setOnTermination(std::function<void(ChannelTermination)> callback)
    {
        std::unique_lock lock(mutex_);
        if (terminated_) {
            const auto how = termination_;
            lock.unlock();
            if (callback)
                callback(how);
            return;
        }
        onTermination_ = std::move(callback);
    }

    bool isTerminated() const
    {
        std::lock_guard lock(mutex_);
        return terminated_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    ChannelBuffering buffering_;
    std::deque<T> buffer_;
    bool terminated_ = false;
    ChannelTermination termination_ = ChannelTermination::finished;
    std::function<void(ChannelTermination)> onTermination_;
    std::function<void()> onReady_;
};

// What every copy of one sender shares: the last copy going away destroys
// it, which finishes the channel.
template <typename T>
class ChannelSenderLink {
public:
    explicit ChannelSenderLink(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}
    ChannelSenderLink(const ChannelSenderLink&) = delete;
    ChannelSenderLink& operator=(const ChannelSenderLink&) = delete;
    ~ChannelSenderLink() { state_->terminate(ChannelTermination::finished); }

    ChannelState<T>& state() const { return *state_; }

private:
    std::shared_ptr<ChannelState<T>> state_;
};

} // namespace detail

template <typename T>
class ChannelSender {
public:
    ChannelSender() = default;

    ChannelYieldResult yield(T value) const
    {
        return link_ ? link_->state().push(std::move(value)) : ChannelYieldResult::terminated;
    }
    // Ends the stream: the consumer receives what is buffered, then nothing.
    // Dropping the last copy of the sender does the same.
    void finish() const
    {
        if (link_)
            link_->state().terminate(ChannelTermination::finished);
    }
    void setOnTermination(std::function<void(ChannelTermination)> callback) const
    {
        if (link_)
            link_->state().setOnTermination(std::move(callback));
    }
    bool isTerminated() const { return !link_ || link_->state().isTerminated(); }

private:
    template <typename U>
    friend std::pair<ChannelSender<U>, ChannelReceiver<U>> makeChannel(ChannelBuffering);
    explicit ChannelSender(std::shared_ptr<detail::ChannelState<T>> state)
        : link_(std::make_shared<detail::ChannelSenderLink<T>>(std::move(state)))
    {
    }

    // Copies share the link; a moved-from sender holds none.
    std::shared_ptr<detail::ChannelSenderLink<T>> link_;
};

template <typename T>
class ChannelReceiver {
public:
    ChannelReceiver() = default;
    ChannelReceiver(ChannelReceiver&&) noexcept = default;
    ChannelReceiver& operator=(ChannelReceiver&& other) noexcept
    {
        if (this != &other) {
            cancel();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ChannelReceiver(const ChannelReceiver&) = delete;
    ChannelReceiver& operator=(const ChannelReceiver&) = delete;
    ~ChannelReceiver() { cancel(); }

    // The next value; nothing once the channel has ended and is drained, or
    // when `stop` is requested while waiting.
    std::optional<T> next(std::stop_token stop = {}) { return state_ ? state_->pop(std::move(stop)) : std::nullopt; }
    std::optional<T> tryNext() { return state_ ? state_->tryPop() : std::nullopt; }
    // True once the channel has ended and every value has been taken.
    bool atEnd() const { return !state_ || state_->isDrainedAndEnded(); }
    // Tells the consumer, without waiting, that values may be taken: see the
    // readiness callback above. Cancelling the receiver ends the calls.
    void setOnReady(std::function<void()> callback)
    {
        if (state_)
            state_->setOnReady(std::move(callback));
    }

    // The consumer stops listening: buffered values are dropped and the
    // producers' termination callback runs with `cancelled`.
    void cancel()
    {
        if (state_) {
            state_->terminate(ChannelTermination::cancelled);
            state_.reset();
        }
    }

private:
    template <typename U>
    friend std::pair<ChannelSender<U>, ChannelReceiver<U>> makeChannel(ChannelBuffering);
    explicit ChannelReceiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T>
std::pair<ChannelSender<T>, ChannelReceiver<T>> makeChannel(ChannelBuffering buffering)
{
    auto state = std::make_shared<detail::ChannelState<T>>(buffering);
    return {ChannelSender<T>(state), ChannelReceiver<T>(state)};
}

} // namespace kestrum
