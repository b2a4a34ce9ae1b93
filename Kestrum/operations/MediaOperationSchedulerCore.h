#pragma once

// The scheduler's state and its operations, shared by the files that
// implement them by topic. Private to the scheduler.

#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/core/OwnedTask.h"
#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/model/MediaLocationSnapshot.h"
#include "Kestrum/operations/MediaOperationScheduler.h"
#include "Kestrum/operations/OperationWorkerPool.h"
#include "Kestrum/operations/RunState.h"

#include <QHash>
#include <QSet>

#include <condition_variable>
#include <map>
#include <mutex>

namespace kestrum {

using scheduler::NodeState;
using scheduler::RunState;
using Lock = std::unique_lock<std::mutex>;

namespace scheduler {

inline constexpr int workerThreadLimit = 64;

inline QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

inline bool isFinal(NodeState state)
{
    return state != NodeState::pending && state != NodeState::running;
}

inline NodeState nodeStateFor(const MediaOperationStatus& status)
{
    switch (status.kind()) {
    case MediaOperationStatus::Kind::failed:
        return NodeState::failed;
    case MediaOperationStatus::Kind::skipped:
        return NodeState::skipped;
    case MediaOperationStatus::Kind::success:
        return NodeState::success;
    case MediaOperationStatus::Kind::cancelled:
        break;
    }
    return NodeState::cancelled;
}

inline bool isDisconnected(const std::optional<MediaEndpointConnectionState>& state)
{
    return state && !state->isConnected();
}

inline bool isUnauthorizedPhotosLibrary(MediaEndpointKind kind,
                                        const std::optional<MediaEndpointConnectionState>& state)
{
    return kind == MediaEndpointKind::applePhotos && isDisconnected(state) &&
           state->disconnectionReason()->kind() == MediaEndpointDisconnectionReason::Kind::notAuthorized;
}

inline const QString unauthorizedMessage =
    QStringLiteral("The endpoint is unavailable because authorization was denied or restricted.");

inline MediaOperationResult settledResult(const MediaOperationNode& node, MediaOperationStatus status,
                                          bool allowsAutomaticRetry = true)
{
    return MediaOperationResult::settled(node.operation().id(), node.operation().subject().cullable().ref,
                                         std::move(status), allowsAutomaticRetry);
}

// The subscribers of one scheduler, behind a lock of their own so that a
// stream's termination (on any thread) never needs the scheduler's lock.
struct Subscribers {
    using Sender = ChannelSender<MediaOperationSchedulerUpdate>;
    std::mutex mutex;
    std::map<QUuid, Sender> all;                 // guarded by mutex
    QHash<QUuid, std::map<QUuid, Sender>> byRun; // guarded by mutex
};

// What a requeue handler did with a result.
enum class Requeue { no, yes, cancelInstead };

} // namespace scheduler

using scheduler::Requeue;
using scheduler::Subscribers;

class MediaOperationScheduler::Core : public std::enable_shared_from_this<Core> {
public:
    Core(MediaOperationExecute execute, std::shared_ptr<MediaActivityLog> activityLog,
         std::optional<MediaLocationSnapshot> activitySourceLocation)
        : execute_(std::move(execute)), activityLog_(std::move(activityLog)),
          activitySourceLocation_(std::move(activitySourceLocation)), subscribers_(std::make_shared<Subscribers>()),
          pool_(scheduler::workerThreadLimit)
    {
    }
    // The connection monitors are stopped before (stopConnectionMonitors),
    // so that none of them can hold the last reference to the scheduler.
    ~Core()
    {
        // The streams end with the scheduler, so that no subscriber waits forever.
        std::vector<Subscribers::Sender> senders;
        {
            std::lock_guard lock(subscribers_->mutex);
            for (const auto& [id, sender] : subscribers_->all)
                senders.push_back(sender);
            for (const auto& inner : std::as_const(subscribers_->byRun)) {
                for (const auto& [id, sender] : inner)
                    senders.push_back(sender);
            }
        }
        for (const auto& sender : senders)
            sender.finish();
    }

    MediaOperationRunHandle submit(const ScheduledMediaOperationRun& run, bool startsSuspended);
    void cancel(const QUuid& runID);
    void suspend(const QUuid& runID);
    void resume(const QUuid& runID);
    void retryInsufficientStorage(const QUuid& runID);
    std::vector<ScheduledMediaOperationRunSnapshot> activeRunSnapshots();
    ChannelReceiver<MediaOperationSchedulerUpdate> subscribe(std::optional<QUuid> runID);
    // Cancels every connection monitor and waits for them, without the lock.
    // Called when the scheduler goes; no monitor starts afterwards.
    void stopConnectionMonitors();
    // Cancels every run, starts no node any more and waits until the nodes
    // in progress have returned (their results are recorded as usual), so
    // that no operation outlives the scheduler. Called when the scheduler
    // goes; on one of the scheduler's own worker threads it waits for the
    // others only.
    void finishRunningNodes();

private:
    // Joins, when it goes, the monitors retired while it lived: declared
    // before the caller's lock, it runs after that lock is released. Never
    // used on a monitor's own thread.
    class RetiredMonitorsJoin {
    public:
        explicit RetiredMonitorsJoin(Core& core) : core_(core) {}
        ~RetiredMonitorsJoin() { core_.joinRetiredMonitors(); }
        RetiredMonitorsJoin(const RetiredMonitorsJoin&) = delete;
        RetiredMonitorsJoin& operator=(const RetiredMonitorsJoin&) = delete;

    private:
        Core& core_;
    };

    // The thread that follows one endpoint's connection changes. Reserved
    // (generation set, no task yet) while the endpoint's state loads.
    struct ConnectionMonitor {
        std::uint64_t generation = 0;
        OwnedTask task;
    };
    struct RunningTask {
        std::stop_source stop;
    };

    std::shared_ptr<RunState> findRun(const QUuid& runID) const
    {
        const auto found = runs_.find(runID);
        return found == runs_.end() ? nullptr : found->second;
    }
    std::shared_ptr<RunState> findRunning(const QUuid& runID) const
    {
        auto state = findRun(runID);
        return state && state->status == MediaActivityStatus::running ? state : nullptr;
    }

    void broadcast(const MediaOperationSchedulerUpdate& update);

    // Dispatch and start.
    void dispatch(Lock& lock);
    void startNode(Lock& lock, const QUuid& runID, qsizetype index);
    void runNodeTask(const QUuid& runID, const QUuid& nodeID, const MediaOperation& operation, std::stop_token stop);
    void handleResult(Lock& lock, const QUuid& runID, const QUuid& nodeID, const MediaOperationResult& result);

    // Completion.
    Requeue handleInsufficientStorage(const QUuid& runID, qsizetype index, const MediaOperationResult& result);
    Requeue requeueIfEndpointDisconnected(Lock& lock, const QUuid& runID, qsizetype index,
                                          const MediaOperationResult& result);
    Requeue retryIfAllowed(const QUuid& runID, qsizetype index, const MediaOperationResult& result);
    void requeueNode(RunState& state, qsizetype index, bool countsAttempt);
    void finishNode(Lock& lock, const QUuid& runID, qsizetype index, const MediaOperationResult& result);
    void finishRunIfComplete(Lock& lock, const QUuid& runID);
    static MediaActivityStatus finalRunStatus(const RunState& state);

    // Admission.
    bool canStart(const RunState& state, qsizetype index) const;
    void acquireUsage(const RunState& state, qsizetype index);
    void releaseUsage(const RunState& state, qsizetype index);
    void releaseNode(const RunState& state, qsizetype index);

    // Connections and blockers.
    void monitorConnections(Lock& lock, const ScheduledMediaOperationRun& run);
    void startMonitor(const std::shared_ptr<ConnectionReportingMediaEndpoint>& endpoint,
                      ChannelReceiver<MediaEndpointConnectionState> changes, const QString& id,
                      std::uint64_t generation);
    void applyConnectionState(Lock& lock, const QString& endpointID, MediaEndpointKind kind,
                              const MediaEndpointConnectionState& state, std::uint64_t generation);
    void failNodesOfUnauthorizedEndpoint(Lock& lock, const QString& endpointID);
    void refreshBlockersIfNeeded(RunState& state) const;
    void recomputeBlockers(RunState& state) const;
    void recomputeBlockersOfRunningRuns();
    void stopUnusedConnectionMonitors();
    void joinRetiredMonitors();

    // Activity and log.
    void logOperationFinished(const QUuid& runID, const MediaOperationNode& node,
                              const MediaOperationResult& result) const;
    static std::vector<MediaResourceSnapshot> sourceResources(const MediaOperation& operation);
    MediaActivityEntry activityEntry(const MediaOperationResult& result, const MediaOperation& operation,
                                     std::vector<MediaResourceSnapshot> sources, const std::optional<QUuid>& groupID,
                                     const std::optional<MediaActivityAction>& action, const QDateTime& startedAt,
                                     const QDateTime& finishedAt) const;

    const MediaOperationExecute execute_;
    // A store with a short lock of its own that never calls back: it is
    // written under the scheduler's lock, so that its groups and entries
    // follow the order of the updates (an entry is recorded, and the group's
    // progress is current, before the run's `runFinished`).
    const std::shared_ptr<MediaActivityLog> activityLog_;
    const std::optional<MediaLocationSnapshot> activitySourceLocation_;
    const std::shared_ptr<Subscribers> subscribers_;

    std::mutex mutex_;
    // Everything below is guarded by mutex_.
    std::map<QUuid, std::shared_ptr<RunState>> runs_;
    QHash<QUuid, RunningTask> runningTasks_;
    QHash<QString, std::int64_t> endpointUsage_;
    QHash<QString, std::int64_t> endpointDestructiveUsage_;
    QHash<QString, std::int64_t> concurrencyClaimUsage_;
    QHash<QUuid, std::vector<MediaOperationResourceClaim>> activeResourceClaimsByNode_;
    QHash<QUuid, MediaOperationCullableMutationClaim> activeCullableMutationClaimsByNode_;
    QHash<QString, MediaEndpointConnectionState> endpointConnectionStates_;
    QHash<QString, std::int64_t> endpointConnectionVersions_;
    std::map<QString, ConnectionMonitor> endpointConnectionTasks_;
    // Monitors cancelled under the lock and not joined yet: a monitor may
    // retire itself (its report finishes the last run on its endpoint) and
    // cannot join itself, so the tasks wait here for a RetiredMonitorsJoin
    // or stopConnectionMonitors on another thread.
    std::vector<OwnedTask> retiredMonitors_;
    QSet<QUuid> cancelledRunIDs_;
    std::uint64_t nextMonitorGeneration_ = 1;
    // Node tasks posted to the pool and not yet returned, and whether the
    // scheduler is going (then nothing starts).
    int nodeTasksInFlight_ = 0;
    bool finishing_ = false;
    std::condition_variable nodeTaskReturned_;

    OperationWorkerPool pool_; // last: joined before the tables go
};

} // namespace kestrum
