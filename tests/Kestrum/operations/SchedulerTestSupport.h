#pragma once

// A scripted runner for the scheduler's tests, an endpoint whose state loads
// wait for the test, and helpers that read update streams with a time limit
// (no test may hang).
//
// The tests show that something did not happen by waiting for an event that
// must come after it, never for a while: submit() returns once its dispatch
// is done, and every update is broadcast under the scheduler's lock, so a
// call that takes that lock (activeRunSnapshots) returns only after the
// updates of whatever held it are in the streams.

#include "Kestrum/operations/MediaOperationExecute.h"
#include "Kestrum/operations/MediaOperationResult.h"
#include "Kestrum/operations/MediaOperationSchedulerUpdate.h"
#include "Kestrum/operations/ScheduledMediaOperationRun.h"
#include "Kestrum/operations/ScheduledMediaOperationRunResult.h"
#include "tests/Kestrum/operations/OperationTestSupport.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace kestrum::test {

using namespace std::chrono_literals;
constexpr auto waitLimit = 5s;

inline MediaOperationResult resultFor(const MediaOperation& operation, MediaOperationStatus status,
                                      bool allowsAutomaticRetry = true,
                                      std::optional<MediaOperationInterruption> interruption = std::nullopt,
                                      std::vector<MediaEndpointOperationWarning> warnings = {})
{
    return MediaOperationResult(QUuid::createUuid(), operation.id(), operation.workflowGraphOriginalRef(),
                                std::move(status), {}, {}, std::move(warnings), allowsAutomaticRetry, std::nullopt,
                                std::move(interruption));
}

// Answers each attempt with the outcome scripted for the operation (by
// attempt number, the last one repeating; success when nothing is
// scripted). Operations can be held until the test releases them.
class ScriptedRunner {
public:
    using Outcome = std::function<MediaOperationResult(const MediaOperation&, const std::function<bool()>&)>;

    static Outcome succeed()
    {
        return [](const MediaOperation& op, const auto&) { return resultFor(op, MediaOperationStatus::success()); };
    }
    static Outcome fail(QString message, bool retry = true)
    {
        return [=](const MediaOperation& op, const auto&) {
            return resultFor(op, MediaOperationStatus::failed(message), retry);
        };
    }
    static Outcome skip(QString message)
    {
        return [=](const MediaOperation& op, const auto&) {
            return resultFor(op, MediaOperationStatus::skipped(message));
        };
    }
    static Outcome cancel()
    {
        return [](const MediaOperation& op, const auto&) { return resultFor(op, MediaOperationStatus::cancelled()); };
    }
    // A result the runner gives when the run was cancelled meanwhile, else `otherwise`.
    static Outcome cancelledOr(Outcome otherwise)
    {
        return [=](const MediaOperation& op, const std::function<bool()>& isRunCancelled) {
            return isRunCancelled() ? resultFor(op, MediaOperationStatus::cancelled()) : otherwise(op, isRunCancelled);
        };
    }

    void script(const MediaOperation& operation, std::vector<Outcome> outcomes)
    {
        std::lock_guard lock(mutex_);
        scripts_[operation.id()] = std::move(outcomes);
    }
    void setDefault(Outcome outcome)
    {
        std::lock_guard lock(mutex_);
        default_ = std::move(outcome);
    }
    // While held, every operation waits in the runner until released.
    void hold()
    {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void releaseAll()
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    // Lets one waiting operation (the earliest) go.
    void releaseOne()
    {
        std::lock_guard lock(mutex_);
        ++releases_;
        changed_.notify_all();
    }

    MediaOperationExecute execute()
    {
        return [this](const MediaOperation& operation, const std::function<bool()>& isRunCancelled, std::stop_token) {
            Outcome outcome;
            {
                std::unique_lock lock(mutex_);
                const auto attempt = attempts_[operation.id()]++;
                ++running_;
                maxRunning_ = std::max(maxRunning_, running_);
                changed_.notify_all();
                changed_.wait_for(lock, waitLimit, [&] { return !holding_ || releases_ > 0; });
                if (holding_ && releases_ > 0)
                    --releases_;
                const auto found = scripts_.find(operation.id());
                if (found != scripts_.end() && !found->second.empty())
                    outcome = found->second[std::min<size_t>(size_t(attempt), found->second.size() - 1)];
                else
                    outcome = default_;
            }
            struct Leaving { // also when the outcome throws
                ScriptedRunner& runner;
                ~Leaving()
                {
                    std::lock_guard lock(runner.mutex_);
                    --runner.running_;
                    runner.changed_.notify_all();
                }
            } leaving{*this};
            return outcome(operation, isRunCancelled);
        };
    }

    // Waits until `count` operations are inside the runner at once.
    bool waitForRunning(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, waitLimit, [&] { return running_ >= count; });
    }
    int running() const
    {
        std::lock_guard lock(mutex_);
        return running_;
    }
    int maxRunning() const
    {
        std::lock_guard lock(mutex_);
        return maxRunning_;
    }
    int attempts(const MediaOperation& operation) const
    {
        std::lock_guard lock(mutex_);
        const auto found = attempts_.find(operation.id());
        return found == attempts_.end() ? 0 : found->second;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<QUuid, std::vector<Outcome>> scripts_;
    std::map<QUuid, int> attempts_;
    Outcome default_ = succeed();
    bool holding_ = false;
    int releases_ = 0;
    int running_ = 0;
    int maxRunning_ = 0;
};

// The next value of a stream and whether the time ran out first.
template <typename T>
std::pair<std::optional<T>, bool> nextOrTimeout(ChannelReceiver<T>& receiver, std::chrono::milliseconds limit)
{
    std::stop_source timeout;
    std::mutex mutex;
    std::condition_variable_any wake;
    std::jthread watchdog([&](std::stop_token done) {
        std::unique_lock lock(mutex);
        if (!wake.wait_for(lock, done, limit, [] { return false; }) && !done.stop_requested())
            timeout.request_stop();
    });
    auto value = receiver.next(timeout.get_token());
    watchdog.request_stop();
    watchdog.join();
    return {std::move(value), timeout.stop_requested()};
}

// The next value of a stream, or nothing when none arrives within `limit`
// (or the stream has ended).
template <typename T>
std::optional<T> nextWithin(ChannelReceiver<T>& receiver, std::chrono::milliseconds limit = waitLimit)
{
    return nextOrTimeout(receiver, limit).first;
}

// Whether the stream ends, with nothing more in it, within `limit`.
template <typename T> bool endsWithin(ChannelReceiver<T>& receiver, std::chrono::milliseconds limit = waitLimit)
{
    const auto [value, timedOut] = nextOrTimeout(receiver, limit);
    return !value && !timedOut;
}

// What a stream holds already, without waiting.
template <typename T> std::vector<T> drainAvailable(ChannelReceiver<T>& receiver)
{
    std::vector<T> values;
    while (auto value = receiver.tryNext())
        values.push_back(std::move(*value));
    return values;
}

// Whether `condition` holds within `limit`, asked every millisecond: for
// states that no update reports (an endpoint's open streams).
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = waitLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A connection endpoint whose state loads wait, once counted, until the
// test opens its gate (or the time limit passes); the gate stays open.
class GatedConnectionEndpoint : public FakeConnectionEndpoint {
public:
    using FakeConnectionEndpoint::FakeConnectionEndpoint;

    MediaEndpointConnectionState loadConnectionState(std::stop_token stop) override
    {
        auto state = FakeConnectionEndpoint::loadConnectionState(stop);
        std::unique_lock lock(gateMutex_);
        ++waiting_;
        gateChanged_.notify_all();
        gateChanged_.wait_for(lock, waitLimit, [&] { return open_; });
        --waiting_;
        return state;
    }
    // Waits until a load waits at the gate.
    bool waitForLoad()
    {
        std::unique_lock lock(gateMutex_);
        return gateChanged_.wait_for(lock, waitLimit, [&] { return waiting_ > 0; });
    }
    void open()
    {
        std::lock_guard lock(gateMutex_);
        open_ = true;
        gateChanged_.notify_all();
    }

private:
    std::mutex gateMutex_;
    std::condition_variable gateChanged_;
    int waiting_ = 0;   // guarded by gateMutex_
    bool open_ = false; // guarded by gateMutex_
};

inline std::shared_ptr<GatedConnectionEndpoint> makeGatedConnectionEndpoint(const QString& id, MediaEndpointKind kind)
{
    return std::make_shared<GatedConnectionEndpoint>(MediaEndpointID{id}, kind);
}

// Reads updates until the run's `runFinished` (included); stops early when
// nothing arrives in time.
inline std::vector<MediaOperationSchedulerUpdate>
collectUntilFinished(ChannelReceiver<MediaOperationSchedulerUpdate>& receiver, const QUuid& runID)
{
    std::vector<MediaOperationSchedulerUpdate> updates;
    while (auto update = nextWithin(receiver)) {
        updates.push_back(*update);
        if (update->kind() == MediaOperationSchedulerUpdate::Kind::runFinished && update->runID() == runID)
            break;
    }
    return updates;
}

// Reads updates until one matches; nothing when none does in time.
inline std::optional<MediaOperationSchedulerUpdate>
waitForUpdate(ChannelReceiver<MediaOperationSchedulerUpdate>& receiver,
              const std::function<bool(const MediaOperationSchedulerUpdate&)>& matches)
{
    while (auto update = nextWithin(receiver)) {
        if (matches(*update))
            return update;
    }
    return std::nullopt;
}

// Reads updates until the run's `runFinished` and gives it; nothing when it
// does not come in time.
inline std::optional<MediaOperationSchedulerUpdate>
waitForRunFinished(ChannelReceiver<MediaOperationSchedulerUpdate>& receiver, const QUuid& runID)
{
    return waitForUpdate(receiver, [&](const MediaOperationSchedulerUpdate& update) {
        return update.kind() == MediaOperationSchedulerUpdate::Kind::runFinished && update.runID() == runID;
    });
}

// Whether updates read by collectUntilFinished end with the run finishing,
// that is: the run finished in time and the last update has its snapshot.
inline bool endsFinished(const std::vector<MediaOperationSchedulerUpdate>& updates)
{
    return !updates.empty() && updates.back().kind() == MediaOperationSchedulerUpdate::Kind::runFinished;
}

inline int countOf(const std::vector<MediaOperationSchedulerUpdate>& updates, MediaOperationSchedulerUpdate::Kind kind)
{
    return int(std::count_if(updates.begin(), updates.end(), [kind](const auto& u) { return u.kind() == kind; }));
}

// Runs and waits like MediaOperationScheduler::run, giving up after the
// time limit (the result is then `cancelled`).
template <typename Scheduler>
ScheduledMediaOperationRunResult
runWithin(Scheduler& scheduler, const ScheduledMediaOperationRun& run,
          const std::function<void(const MediaOperationSchedulerUpdate&)>& onUpdate = {})
{
    std::stop_source timeout;
    std::mutex mutex;
    std::condition_variable_any wake;
    std::jthread watchdog([&](std::stop_token done) {
        std::unique_lock lock(mutex);
        if (!wake.wait_for(lock, done, waitLimit, [] { return false; }) && !done.stop_requested())
            timeout.request_stop();
    });
    auto result = scheduler.run(run, onUpdate, timeout.get_token());
    watchdog.request_stop();
    return result;
}

inline ScheduledMediaOperationRun makeRun(std::vector<MediaOperationNode> nodes,
                                          std::vector<MediaOperationDependency> dependencies = {},
                                          std::optional<MediaActivityGroupKind> kind = std::nullopt,
                                          QString title = QStringLiteral("Run"))
{
    return ScheduledMediaOperationRun{QUuid::createUuid(), std::move(title), kind, std::nullopt,
                                      MediaOperationGraph(std::move(nodes), std::move(dependencies))};
}

inline MediaOperationNode nodeFor(const MediaOperation& operation, std::int64_t maximumRetryCount = 0,
                                  std::vector<MediaOperationResourceClaim> resourceClaims = {},
                                  std::vector<MediaOperationConcurrencyClaim> concurrencyClaims = {})
{
    return MediaOperationNode(std::nullopt, operation, std::move(resourceClaims), std::move(concurrencyClaims),
                              maximumRetryCount);
}

} // namespace kestrum::test
