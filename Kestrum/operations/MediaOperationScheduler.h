#pragma once

#include "Kestrum/core/Channel.h"
#include "Kestrum/operations/MediaOperationExecute.h"
#include "Kestrum/operations/MediaOperationRunHandle.h"
#include "Kestrum/operations/MediaOperationSchedulerUpdate.h"
#include "Kestrum/operations/ScheduledMediaOperationRunResult.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {

class MediaActivityLog;
struct MediaLocationSnapshot;
struct ScheduledMediaOperationRun;

// Runs graphs of operations: starts each node when its prerequisites have
// finished and the limits of its endpoints and claims allow, retries,
// requeues and blocks nodes, and streams the state of every run.
//
// Thread safe. Its tables sit behind one lock; an operation releases it
// while it waits on anything else (an endpoint's connection state, the
// activity log) and reads the tables again afterwards. Operations run off
// the lock on the scheduler's worker threads through `execute`. Blocking
// calls (submit, run, cancel, resume, retryInsufficientStorage) belong off
// the GUI thread.
class MediaOperationScheduler {
public:
    explicit MediaOperationScheduler(MediaOperationExecute execute, std::shared_ptr<MediaActivityLog> activityLog = {},
                                     std::optional<MediaLocationSnapshot> activitySourceLocation = std::nullopt);
    // Stops and waits for the threads that follow the endpoints'
    // connections. Running operations keep the scheduler's state alive until
    // they return; their results then finish their nodes as usual.
    ~MediaOperationScheduler();
    MediaOperationScheduler(const MediaOperationScheduler&) = delete;
    MediaOperationScheduler& operator=(const MediaOperationScheduler&) = delete;

    // Registers the run, starts following its endpoints' connections,
    // broadcasts `runSubmitted` and starts what may start. Returns once the
    // first dispatch is done, not when the run has finished.
    MediaOperationRunHandle submit(const ScheduledMediaOperationRun& run, bool startsSuspended = false);

    // Submits the run and waits for its `runFinished`, handing every update
    // of the scheduler (other runs' included) to `onUpdate`. When `stop` is
    // triggered first, returns a `cancelled` result with the results so far;
    // the run goes on.
    ScheduledMediaOperationRunResult run(const ScheduledMediaOperationRun& run,
                                         const std::function<void(const MediaOperationSchedulerUpdate&)>& onUpdate = {},
                                         std::stop_token stop = {});

    // Cancels the run: running operations are told to stop, pending nodes
    // finish `cancelled`. Unknown or finished runs are ignored, as are
    // repeated calls below.
    void cancel(const QUuid& runID);
    // No new node of the run starts until resume(); running ones go on.
    void suspend(const QUuid& runID);
    void resume(const QUuid& runID);
    // The destinations that ran out of storage in this run have room again.
    void retryInsufficientStorage(const QUuid& runID);

    // The snapshots of all running runs (suspended ones included), by title.
    std::vector<ScheduledMediaOperationRunSnapshot> activeRunSnapshots() const;

    // A new stream of every update, registered before this returns; it ends
    // only when its receiver goes away. Buffers without limit.
    ChannelReceiver<MediaOperationSchedulerUpdate> updates();
    // A new stream of the updates of one run (which need not be submitted
    // yet); it ends right after the run's `runFinished`.
    ChannelReceiver<MediaOperationSchedulerUpdate> updatesForRun(const QUuid& runID);

private:
    class Core;
    std::shared_ptr<Core> core_;
};

} // namespace kestrum
