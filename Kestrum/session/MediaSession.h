#pragma once

#include "Kestrum/activity/MediaActivityAction.h"
#include "Kestrum/activity/MediaActivityStatus.h"
#include "Kestrum/core/Channel.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"
#include "Kestrum/endpoint/MediaEndpointOperationFailure.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/endpoint/MediaEndpointReadBatch.h"
#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/model/CullableContainerMembership.h"
#include "Kestrum/model/MediaEndpointConnectionState.h"
#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/model/MediaEndpointMutationID.h"
#include "Kestrum/model/MediaLocationSnapshot.h"
#include "Kestrum/query/CullableProjection.h"
#include "Kestrum/query/CullableQuery.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/AssetSummaryHydrationProgress.h"
#include "Kestrum/session/AssetSummaryHydrationResult.h"
#include "Kestrum/session/MediaSessionMutationRun.h"
#include "Kestrum/session/MediaStatisticsBaseline.h"
#include "Kestrum/sessionmodel/MediaDetailsHydrationState.h"
#include "Kestrum/sessionmodel/MediaSessionConnectionUpdate.h"
#include "Kestrum/sessionmodel/MediaSessionEvent.h"
#include "Kestrum/sessionmodel/MediaSessionReadContext.h"
#include "Kestrum/sessionmodel/MediaSessionReadFailure.h"
#include "Kestrum/sessionmodel/MediaSessionUpdate.h"
#include "Kestrum/sessionmodel/MediaSessionWatchOptions.h"
#include "Kestrum/sessionmodel/MediaStatistics.h"
#include "Kestrum/sessionmodel/OwnedMutation.h"
#include "Kestrum/sessionmodel/PendingMetadataMutation.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include <QDateTime>
#include <QUuid>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kestrum {

class ImageAnalysisService;
class ImageRenditionService;
class MediaActivityLog;
class MediaEndpoint;
class MediaOperationNode;
class MediaOperationResult;
class MediaOperationScheduler;
struct MediaEndpointContainerNode;

// The live session over one endpoint: the endpoint's items as last loaded
// (in the endpoint's order, with an index by ref), their detail state, the
// metadata changes written but not yet confirmed, the statistics over the
// items, the endpoint's connection state and a revision counter that grows
// by one with every change the session publishes.
//
// "An executor of its own": all state sits behind one private mutex.
// Synchronous operations hold it for their whole body; the others hold it
// while they touch state and release it while they wait on anything else
// (the endpoint, the scheduler, the rendition and analysis services, the
// activity log). Other operations may run in between, so after every wait an
// operation finds its items again by ref. Blocking operations take a
// std::stop_token and belong off the GUI thread.
//
// Hold sessions in a std::shared_ptr (create() makes them so): its watchers
// and hydrations hold the session weakly. Destroying the session stops and
// waits for the tasks it started.
class MediaSession : public std::enable_shared_from_this<MediaSession> {
public:
    // The session over `endpoint`. Without a scheduler the session creates
    // its own from the activity log and location; without services it uses
    // the process-wide ones. Reads only the endpoint's identity, kind,
    // capabilities and network flag; starts nothing and publishes nothing.
    static std::shared_ptr<MediaSession> create(std::shared_ptr<MediaEndpoint> endpoint,
                                                std::shared_ptr<MediaActivityLog> activityLog = {},
                                                std::optional<MediaLocationSnapshot> activityLocation = std::nullopt,
                                                std::shared_ptr<MediaOperationScheduler> operationScheduler = {},
                                                std::shared_ptr<ImageRenditionService> imageService = {},
                                                std::shared_ptr<ImageAnalysisService> imageAnalysisService = {});
    ~MediaSession();
    MediaSession(const MediaSession&) = delete;
    MediaSession& operator=(const MediaSession&) = delete;

    // Fixed at construction; readable from any thread without waiting.
    const MediaEndpointID& endpointID() const { return endpointID_; }
    MediaEndpointKind endpointKind() const { return endpointKind_; }
    MediaEndpointCapabilities endpointCapabilities() const { return endpointCapabilities_; }
    bool endpointIsNetworkBacked() const { return endpointIsNetworkBacked_; }
    bool supportsChangeSignals() const { return supportsChangeSignals_; }
    const std::shared_ptr<MediaEndpoint>& endpoint() const { return endpoint_; }
    const std::shared_ptr<MediaOperationScheduler>& operationScheduler() const { return operationScheduler_; }

    // --- Loading and refreshing ---

    // Lists every item of the endpoint (without details) and makes that list
    // the session's items, forgetting per-item state and pending changes;
    // publishes the recomputed statistics. Throws what the endpoint throws,
    // and then changes nothing.
    std::vector<SessionCullable> loadCullables(std::stop_token stop = {});
    // A full refresh of the items (source `manualRefresh`).
    MediaSessionUpdate refreshCullables(std::stop_token stop = {});
    // Asks the endpoint for its connection state when it reports one (else
    // `connected`), stores it and returns it. Never throws.
    MediaEndpointConnectionState connectionState(std::stop_token stop = {});

    // --- Queries ---

    // Every loaded item in load order, pending metadata changes applied.
    std::vector<SessionCullable> cullables() const;
    std::uint64_t currentRevision() const;
    // The loaded item, pending changes applied; nothing when not loaded.
    std::optional<SessionCullable> cullable(const CullableRef& ref) const;
    // The loaded items of the refs in the order asked, each once; refs not
    // loaded are left out.
    std::vector<SessionCullable> cullables(const std::vector<CullableRef>& refs) const;
    // The items the query selects, in its order.
    CullableProjection project(const CullableQuery& query) const;
    MediaStatistics statistics() const;
    // The statistics over cullables(refs).
    MediaStatistics statistics(const std::vector<CullableRef>& refs) const;
    MediaDetailsHydrationState detailsHydrationState() const;
    // The endpoint's containers, unchanged; throws what the endpoint throws.
    std::vector<MediaEndpointContainerNode> containerNodes(std::stop_token stop = {});
    // The memberships of the loaded refs among those asked, in the order
    // asked; never asks the endpoint about refs that are not loaded. Throws
    // the first per-item failure in request order.
    std::vector<CullableContainerMembership> containerMemberships(const std::vector<CullableRef>& refs,
                                                                  std::stop_token stop = {});

    // --- Streams (one per call; each ends its feeding when its receiver goes) ---

    // Every statistics value the session publishes, only changed ones; with
    // `yieldCurrent` the current value first.
    ChannelReceiver<MediaStatistics> statisticsUpdates(bool yieldCurrent);
    // Each real change of the endpoint's connection; already finished for
    // endpoints that do not report their connection.
    ChannelReceiver<MediaSessionConnectionUpdate> connectionUpdates();
    // The endpoint's change signals, debounced, reconciled and delivered as
    // events; already finished for endpoints without change signals.
    ChannelReceiver<MediaSessionEvent> updates(const MediaSessionWatchOptions& options);

    // --- Created items and single-item detail reads ---

    // Takes items just created on the endpoint into the session: new ones are
    // appended, changed ones replaced (losing their details), and with an
    // asset preference the details of all of them are read. When that read
    // fails the items are taken in all the same (counted, in the revision
    // and the update), without details and with the failure recorded; a
    // cancelled read throws CancellationError after that bookkeeping.
    MediaSessionUpdate acceptCreatedCullables(const std::vector<Cullable>& cullables,
                                              std::optional<ImageAssetPreference> hydrateDetails,
                                              bool containersMayHaveChanged, std::stop_token stop = {});
    // A fresh read of one loaded item's details; nothing when not loaded.
    // Read failures are recorded for the item and thrown (an error that is
    // no MediaEndpointReadError as `unreadable`).
    std::optional<SessionCullable> details(const CullableRef& ref, ImageAssetPreference assetPreference,
                                           std::stop_token stop = {});
    // The details the endpoint has at hand for one loaded item, applied like
    // details(); nothing (and no change) when it has none.
    std::optional<SessionCullable> locallyAvailableDetails(const CullableRef& ref, ImageAssetPreference assetPreference,
                                                           std::stop_token stop = {});
    // Applies the endpoint's cached details to the loaded items without
    // complete details (among `refs` when given); answers how many received
    // details. One failed item fails the whole call and applies nothing.
    int hydrateCachedDetails(const std::optional<std::vector<CullableRef>>& refs, ImageAssetPreference assetPreference,
                             std::stop_token stop = {});

    // --- Hydration ---

    // Brings the asset summaries of the loaded items (of `refs`, when given)
    // up to date in batches, at most `concurrency` reads at a time.
    AssetSummaryHydrationResult hydrateAssetSummaries(const std::optional<std::vector<CullableRef>>& refs,
                                                      int batchSize, int concurrency,
                                                      const AssetSummaryHydrationProgressHandler& progress = {},
                                                      std::stop_token stop = {});

    // --- Optimistic removal ---

    // Takes the loaded items among `refs` out of the list before the endpoint
    // has confirmed their removal; nothing when none was loaded.
    std::optional<MediaSessionUpdate> removeCullablesOptimistically(const std::vector<CullableRef>& refs,
                                                                    std::stop_token stop = {});
    // Puts back the removed items whose removal did not succeed.
    MediaSessionUpdate reconcileCullablesAfterOptimisticRemoval(const std::vector<SessionCullable>& removed,
                                                                const std::unordered_set<CullableRef>& successfulRefs,
                                                                std::stop_token stop = {});

    // --- Commands (MediaSessionCommands*.cpp) ---
    // --- end of commands ---

private:
    // The session's executor: held while state is touched.
    using SessionLock = std::unique_lock<std::mutex>;
    using PendingGenerations = std::unordered_map<CullableRef, std::int64_t>;

    // Releases the session's lock for its scope (while waiting on anything
    // else) and holds it again when the scope ends, also through a throw.
    class Unlocked {
    public:
        explicit Unlocked(SessionLock& lock) : lock_(lock) { lock_.unlock(); }
        ~Unlocked() { lock_.lock(); }
        Unlocked(const Unlocked&) = delete;
        Unlocked& operator=(const Unlocked&) = delete;

    private:
        SessionLock& lock_;
    };

    struct PrivateTag {};

public:
    MediaSession(PrivateTag, std::shared_ptr<MediaEndpoint> endpoint, std::shared_ptr<MediaActivityLog> activityLog,
                 std::optional<MediaLocationSnapshot> activityLocation,
                 std::shared_ptr<MediaOperationScheduler> operationScheduler,
                 std::shared_ptr<ImageRenditionService> imageService,
                 std::shared_ptr<ImageAnalysisService> imageAnalysisService);

private:
    // Conventions of the members below:
    // - A member without a SessionLock parameter is called with mutex_ held
    //   and never releases it.
    // - A member taking `SessionLock& lock` is called with the lock held; it
    //   may release it while it waits, and holds it again when it returns or
    //   throws. Everything read before such a call must be read again after.
    // - Static members touch no state.

    // --- Items and pending metadata changes ---

    // Every loaded item, load order, pending changes applied.
    std::vector<SessionCullable> currentCullables() const;
    // The item with its ref's pending metadata patch applied to its details'
    // payload; unchanged without one.
    SessionCullable applyPendingMutations(const SessionCullable& item) const;
    // loadedIndexByRef_ from loadedCullables_; the first index of a repeated ref.
    void rebuildLoadedIndex();
    // The index of the loaded item; nothing when not loaded.
    std::optional<std::size_t> loadedIndex(const CullableRef& ref) const;
    // Records a pending change for each update whose item is in `loadedRefs`
    // and still loaded and whose patch changes anything; answers the
    // generation stored per ref. Publishes a revision and the statistics
    // when it stored any.
    PendingGenerations registerPendingMetadataMutations(const std::vector<MetadataUpdate>& updates,
                                                        const std::unordered_set<CullableRef>& loadedRefs);
    // Removes the pending change of each listed ref that still has the given
    // generation; when it removed any, increments the revision and, when
    // asked, updates the statistics of those items.
    void clearPendingMetadataMutations(const std::vector<CullableRef>& refs, const PendingGenerations& generations,
                                       bool updateStatistics);

    // --- Statistics ---

    // The state before a change of `refs`: empty for no refs; nothing (a
    // full recount follows) when the refs are at least half the items.
    std::optional<MediaStatisticsBaseline> statisticsBaseline(const std::unordered_set<CullableRef>& refs) const;
    // Brings the statistics up to date after the change and publishes them.
    void applyStatisticsDelta(const std::optional<MediaStatisticsBaseline>& baseline);
    // Stores and delivers `statistics` when they differ from the current ones.
    void publishStatistics(const MediaStatistics& statistics);
    // The current items' statistics, recomputed in full, published.
    void recomputeStatistics();
    void registerStatisticsContinuation(const QUuid& id, ChannelSender<MediaStatistics> continuation,
                                        bool yieldCurrent);
    void removeStatisticsContinuation(const QUuid& id);

    // --- Detail state ---

    MediaDetailsHydrationState makeDetailsHydrationState() const;
    // Stores the failure for a loaded ref; nothing for others.
    void recordDetailReadFailure(const CullableRef& ref, const MediaEndpointReadError& error);
    // Applies a read batch to the loaded items of `refs`: values and absent
    // refs make the items complete; failures are recorded when asked (else
    // the old failure is dropped). With `ownBaseline` the statistics are
    // brought up to date at the end.
    void applyDetailReadBatch(const MediaEndpointReadBatch<CullableDetails>& batch,
                              const std::vector<CullableRef>& refs, bool recordFailures, bool ownBaseline);
    // Gives the loaded item these details, complete; answers it with pending
    // changes applied, nothing when not loaded.
    std::optional<SessionCullable> applyLoadedDetails(const CullableRef& ref, const CullableDetails& details);
    // Replaces loaded items by the summaries keyed by their own ref, keeping
    // their details; answers how many changed.
    int applyAssetSummaries(const std::unordered_map<CullableRef, Cullable>& summaries, bool publish);
    // The read failure for `error` in `context`; `endpointUnavailable` marks
    // the session disconnected (without an update or a revision).
    MediaSessionReadFailure makeReadFailure(MediaSessionReadContext context, const std::exception_ptr& error);

    // --- Reads, refreshes and reconciliation ---

    // Reads the details of `refs` through the endpoint's bulk read when it
    // has one, else one item at a time, at most `concurrency` at once.
    MediaEndpointReadBatch<CullableDetails> readDetailsInBulk(SessionLock& lock, const std::vector<CullableRef>& refs,
                                                              ImageAssetPreference assetPreference,
                                                              const std::optional<QString>& runID,
                                                              const QString& reason, int concurrency,
                                                              std::stop_token stop);
    // Lists the whole source again and reconciles the items with it.
    MediaSessionUpdate performFullRefresh(SessionLock& lock,
                                          const std::optional<std::vector<MediaEndpointChangeSignal>>& signalList,
                                          std::stop_token stop);
    // Applies a batch of change signals; answers the updates in order.
    std::vector<MediaSessionUpdate>
    reconcileSignals(SessionLock& lock, const std::vector<MediaEndpointChangeSignal>& signalList, std::stop_token stop);
    // Re-reads the written items that were loaded when the write began (and,
    // with `matching`, still carry that generation) and applies them.
    void refreshDetailsAfterMetadataWrite(SessionLock& lock, const std::vector<CullableRef>& refs,
                                          const std::unordered_set<CullableRef>& loadedRefs,
                                          ImageAssetPreference assetPreference,
                                          const std::optional<PendingGenerations>& matching, bool updateStatistics,
                                          std::stop_token stop);
    // Drops the cached renditions, then the analyses, of `refs`.
    void invalidateImages(SessionLock& lock, const std::vector<CullableRef>& refs);

    // --- Removal ---

    std::optional<MediaSessionUpdate> removeLoadedCullables(SessionLock& lock, const std::vector<CullableRef>& refs,
                                                            std::stop_token stop);
    std::optional<MediaSessionUpdate>
    removeCullablesOptimistically(SessionLock& lock, const std::vector<CullableRef>& refs, std::stop_token stop);
    MediaSessionUpdate reconcileCullablesAfterOptimisticRemoval(SessionLock& lock,
                                                                const std::vector<SessionCullable>& removed,
                                                                const std::unordered_set<CullableRef>& successfulRefs,
                                                                std::stop_token stop);
    // Replaces each renamed item by the endpoint's new item, keeping its
    // details; republishes the statistics when anything changed.
    void applyRenameResult(const std::vector<SessionCullable>& before, const std::vector<RenameRequest>& requests,
                           const MediaEndpointOperationResult& result);

    // --- Owned mutations ---

    // Records the nodes' mutations for endpoints that attribute their change
    // signals; answers the registrations (empty for other endpoints).
    OwnedMutationsByID registerOwnedMutations(const std::vector<MediaOperationNode>& nodes);
    // Keeps, marked succeeded, the registrations whose operation succeeded
    // for their item; forgets the others.
    void completeOwnedMutations(const OwnedMutationsByID& registrations,
                                const std::vector<MediaOperationResult>& operationResults);
    void forgetOwnedMutation(const MediaEndpointMutationID& mutationID);

    // --- Command support ---

    // The result for a disconnected endpoint (recorded), or nothing when
    // connected; updates the stored connection state.
    std::optional<MediaEndpointOperationResult>
    resultIfEndpointDisconnected(SessionLock& lock, const std::vector<CullableRef>& refs,
                                 const std::vector<MediaEndpointOperationFailure>& failures,
                                 const MediaActivityAction& action, std::stop_token stop);
    // One activity entry per distinct ref, started and finished now.
    void recordActivity(SessionLock& lock, const MediaActivityAction& action, const std::vector<CullableRef>& refs,
                        MediaActivityStatus status, const std::optional<QString>& message);
    // The entries of `action` for `refs` with their outcome in `result`.
    void recordOperationActivity(SessionLock& lock, const MediaActivityAction& action,
                                 const std::vector<CullableRef>& refs, const MediaEndpointOperationResult& result,
                                 const std::optional<QDateTime>& startedAt);
    // Records the failures found before scheduling; nothing without any.
    void recordPlanningFailures(SessionLock& lock, const MediaActivityAction& action,
                                const std::vector<CullableRef>& refs,
                                const std::vector<MediaEndpointOperationFailure>& failures);
    // One result from a run's operation results.
    static MediaEndpointOperationResult
    mergeOperationResults(const std::vector<MediaOperationResult>& operationResults,
                          const std::vector<CullableRef>& refs,
                          const std::vector<MediaEndpointOperationFailure>& failures);
    // `prefix` then `refs`, each ref once, first occurrence kept.
    static std::vector<CullableRef> uniqueRefs(const std::vector<CullableRef>& prefix,
                                               const std::vector<CullableRef>& refs);

    // --- Tasks the session starts (watchers) ---

    // Starts `work` on a thread of its own, stopped and joined when the
    // session goes; `stopSource` stops it earlier.
    void startTask(std::stop_source stopSource, std::function<void(std::stop_token)> work);
    void runConnectionWatch(ChannelSender<MediaSessionConnectionUpdate> continuation,
                            ChannelReceiver<MediaEndpointConnectionState> changes, std::stop_token stop);

    // --- Fixed at construction ---
    const MediaEndpointID endpointID_;
    const MediaEndpointKind endpointKind_;
    const MediaEndpointCapabilities endpointCapabilities_;
    const bool endpointIsNetworkBacked_;
    const bool supportsChangeSignals_;
    const std::shared_ptr<MediaEndpoint> endpoint_;
    const std::shared_ptr<MediaActivityLog> activityLog_;
    const std::optional<MediaLocationSnapshot> activityLocation_;
    const std::shared_ptr<MediaOperationScheduler> operationScheduler_;
    const std::shared_ptr<ImageRenditionService> imageService_;
    const std::shared_ptr<ImageAnalysisService> imageAnalysisService_;

    // --- State, guarded by mutex_ ---
    mutable std::mutex mutex_;
    std::vector<SessionCullable> loadedCullables_;
    std::unordered_map<CullableRef, std::size_t> loadedIndexByRef_;
    std::unordered_map<CullableRef, MediaEndpointReadError> detailReadFailures_;
    std::unordered_set<CullableRef> staleDetailRefs_;
    std::unordered_set<CullableRef> metadataOnlyStaleDetailRefs_;
    std::unordered_map<CullableRef, PendingMetadataMutation> pendingMetadataMutations_;
    std::unordered_map<CullableRef, SessionCullable> optimisticallyRemovedSnapshots_;
    OwnedMutationsByID ownedMutations_;
    std::vector<MediaEndpointMutationID> ownedMutationOrder_;
    std::int64_t nextMetadataMutationGeneration_ = 0;
    MediaStatistics currentStatistics_;
    std::vector<std::pair<QUuid, ChannelSender<MediaStatistics>>> statisticsContinuations_;
    MediaEndpointConnectionState currentConnectionState_;
    std::uint64_t revision_ = 0;
    // Grows with every change applied to currentStatistics_ (baselines carry it).
    std::uint64_t statisticsStamp_ = 0;

    // --- The session's own tasks, guarded by tasksMutex_ ---
    struct Task;
    std::mutex tasksMutex_;
    std::vector<std::unique_ptr<Task>> tasks_;
    bool isShuttingDown_ = false;
};

} // namespace kestrum
