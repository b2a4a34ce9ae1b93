#pragma once

#include "Kestrum/activity/MediaActivityAction.h"
#include "Kestrum/activity/MediaActivityStatus.h"
#include "Kestrum/analysis/ImageAnalysisRequest.h"
#include "Kestrum/analysis/ImageAnalysisResults.h"
#include "Kestrum/analysis/ImageAnalysisUpdate.h"
#include "Kestrum/core/Channel.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"
#include "Kestrum/endpoint/MediaEndpointOperationFailure.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/endpoint/MediaEndpointReadBatch.h"
#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/endpoint/ProgressiveImageMediaEndpoint.h"
#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/model/CullableContainerMembership.h"
#include "Kestrum/model/MediaEndpointConnectionState.h"
#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/model/MediaEndpointMutationID.h"
#include "Kestrum/model/MediaLocationSnapshot.h"
#include "Kestrum/query/CullableProjection.h"
#include "Kestrum/query/CullableQuery.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditions/ImageRenditionReadResult.h"
#include "Kestrum/renditions/ImageRenditionRequestPriority.h"
#include "Kestrum/session/AssetSummaryHydrationProgress.h"
#include "Kestrum/session/AssetSummaryHydrationResult.h"
#include "Kestrum/session/CullableRefLists.h"
#include "Kestrum/session/MediaDetailsHydrationProgressHandler.h"
#include "Kestrum/session/MediaSessionMutationRun.h"
#include "Kestrum/session/MediaStatisticsBaseline.h"
#include "Kestrum/session/OptimisticRestoreResult.h"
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

// The commands' types.
#include "Kestrum/activity/MediaActivityOutput.h"
#include "Kestrum/activity/MediaActivityProgress.h"
#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/model/ColorLabel.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaEndpointContainerRef.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/operations/MediaOperationNode.h"
#include "Kestrum/operations/MediaOperationSchedulerUpdate.h"
#include "Kestrum/operations/MediaOperationStepContext.h"
#include "Kestrum/operations/ScheduledMediaOperationRun.h"
#include "Kestrum/stacks/AutoStackExistingStackPolicy.h"
#include "Kestrum/stacks/AutoStackProposal.h"
#include "Kestrum/stacks/AutoStackScope.h"
#include "Kestrum/stacks/StackMutation.h"
#include "Kestrum/stacks/StackMutationResult.h"
#include "Kestrum/xmp/IPTCCorePatch.h"
#include "Kestrum/xmp/IPTCExtensionPatch.h"
#include "Kestrum/xmp/XMPCrop.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include <QDateTime>
#include <QUuid>

#include <chrono>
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
struct MediaActivityEntry;
class MediaEndpoint;
class MediaOperationNode;
class MediaOperationResult;
class MediaOperationScheduler;
class TargetedCullableListingMediaEndpoint;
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

    // Hydration and bookkeeping
    //
    // Reads the details of every loaded item that lacks them, has them
    // incomplete or out of date (every item with `forceRefresh`), applies
    // what comes back and answers the detail state afterwards. At most
    // `concurrency` items are read at once when the endpoint reads one item
    // at a time; `reason` only goes to the log. `progress` is told of the
    // pass at its start and as the read goes on, with the session free.
    // Throws what the read throws (CancellationError when stopped); then
    // nothing is applied.
    MediaDetailsHydrationState hydrateDetails(ImageAssetPreference assetPreference, bool forceRefresh, int concurrency,
                                              const QString& reason,
                                              const MediaDetailsHydrationProgressHandler& progress = {},
                                              std::stop_token stop = {});
    // The same for the loaded items among `refs` (each once, in the order
    // given; refs not loaded are left out).
    MediaDetailsHydrationState hydrateTargetedDetails(const std::vector<CullableRef>& refs,
                                                      ImageAssetPreference assetPreference, bool forceRefresh,
                                                      int concurrency, const QString& reason,
                                                      const MediaDetailsHydrationProgressHandler& progress = {},
                                                      std::stop_token stop = {});
    // Fills in, from what the endpoint holds at hand, the loaded items
    // (among `refs` when given) without details and those whose metadata
    // alone is out of date; never makes an item complete. Answers how many
    // items changed; 0 for endpoints without such details. Throws what the
    // endpoint throws, and then changes nothing.
    int hydrateLightweightDetails(const std::optional<std::vector<CullableRef>>& refs, std::stop_token stop = {});
    // Forgets the details, staleness and read failures of the loaded items
    // among `refs`.
    void invalidateDetails(const std::vector<CullableRef>& refs);
    // Marks the loaded items among `refs` out of date, those in
    // `metadataOnlyRefs` for their metadata alone (unless already out of
    // date in full), and forgets their read failures.
    void markDetailsStale(const std::vector<CullableRef>& refs,
                          const std::unordered_set<CullableRef>& metadataOnlyRefs);

    // --- Optimistic removal ---

    // Takes the loaded items among `refs` out of the list before the endpoint
    // has confirmed their removal; nothing when none was loaded.
    std::optional<MediaSessionUpdate> removeOptimistically(const std::vector<CullableRef>& refs,
                                                           std::stop_token stop = {});
    // Puts back, as the endpoint lists them now, the items of `snapshots`
    // whose ref is not in `removedRefs`, and forgets their snapshots. An
    // item the endpoint failed to list keeps its snapshot (a later call may
    // restore it) and its failure is in the result; the others are restored
    // all the same. Throws when the listing as a whole fails (every
    // snapshot kept) or a reload fails.
    OptimisticRestoreResult restoreOptimisticallyRemoved(const std::vector<SessionCullable>& snapshots,
                                                         const std::unordered_set<CullableRef>& removedRefs,
                                                         std::stop_token stop = {});

    // --- Commands (MediaSessionCommands*.cpp) ---
    // The commands change items through the endpoint, each as one scheduled
    // run on the session's scheduler with one node per item, and answer per
    // item; they never throw. Refs the session does not hold fail with
    // `notFound`, first in `failed`; on a disconnected endpoint every other
    // ref fails with `endpointUnavailable` and nothing runs. Lists of refs
    // lose their repeats first (first occurrence kept). `stop` ends the
    // waiting for a run (the run goes on) and the follow-up reads.
    // (MediaSessionMetadataWrites.cpp, MediaSessionEndpointCommands.cpp,
    // MediaSessionItemCommands.cpp, MediaSessionStackCommands.cpp,
    // MediaSessionOperationNodes.cpp)

    // Called with a run's progress, on the thread that waits for the run.
    using MediaActivityProgressHandler = std::function<void(const MediaActivityProgress&)>;
    // Called with the item of each finished operation, failed ones included.
    using CullableCompletionHandler = std::function<void(const CullableRef&)>;

    // --- Metadata writes ---

    // A run (not submitted) applying `patch` to each loaded item of `refs`
    // (repeats and refs not loaded skipped). Throws
    // MediaOperationGraphValidationError.
    ScheduledMediaOperationRun scheduledMetadataRun(const QString& title, const XMPPayloadPatch& patch,
                                                    const std::vector<CullableRef>& refs,
                                                    const XMPWritePolicy& writePolicy,
                                                    const MediaActivityAction& activityAction) const;
    // Shows the updates at once as pending changes, submits their run and
    // returns; the completion yields the result when the run has ended (the
    // pending changes are cleared by then, and every scheduled item is in
    // `succeeded` or `failed`). A disconnected endpoint, or updates of which
    // none can be scheduled, give a completion that is ready with the
    // failures and a handle no run carries. `stop` also cancels the
    // completion's waiting: the items then fail as not finished.
    MediaSessionMutationRun submitMetadataUpdates(const std::vector<MetadataUpdate>& updates,
                                                  ImageAssetPreference assetPreference,
                                                  const MediaActivityAction& activityAction,
                                                  MediaActivityProgressHandler progress = {},
                                                  std::stop_token stop = {});
    // The same, waiting for the run: the pending changes show while it runs.
    MediaEndpointOperationResult updateMetadata(const std::vector<MetadataUpdate>& updates,
                                                ImageAssetPreference assetPreference,
                                                const MediaActivityAction& activityAction, std::stop_token stop = {});
    // EXIF corrections, waiting for the run; items whose orientation changed
    // lose their cached renditions and analyses.
    MediaEndpointOperationResult writeExif(const std::vector<EXIFUpdate>& updates, ImageAssetPreference assetPreference,
                                           const MediaActivityAction& activityAction, std::stop_token stop = {});

    // --- Item commands ---

    // Culling values; an absent value deletes the field.
    MediaEndpointOperationResult setRating(std::optional<int> rating, const std::vector<CullableRef>& refs,
                                           ImageAssetPreference assetPreference, const XMPWritePolicy& writePolicy,
                                           std::stop_token stop = {});
    MediaEndpointOperationResult setColorLabel(std::optional<ColorLabel> label, const std::vector<CullableRef>& refs,
                                               ImageAssetPreference assetPreference, const XMPWritePolicy& writePolicy,
                                               std::stop_token stop = {});
    MediaEndpointOperationResult setFlagged(std::optional<bool> isFlagged, const std::vector<CullableRef>& refs,
                                            ImageAssetPreference assetPreference, const XMPWritePolicy& writePolicy,
                                            std::stop_token stop = {});
    MediaEndpointOperationResult setFavorite(std::optional<bool> isFavorite, const std::vector<CullableRef>& refs,
                                             ImageAssetPreference assetPreference, const XMPWritePolicy& writePolicy,
                                             std::stop_token stop = {});
    // Writes all eight crop fields (absent ones deleted; `alreadyApplied`
    // absent is written as false).
    MediaEndpointOperationResult setCrop(const XMPCrop& crop, const std::vector<CullableRef>& refs,
                                         ImageAssetPreference assetPreference, const XMPWritePolicy& writePolicy,
                                         std::stop_token stop = {});
    MediaEndpointOperationResult clearCrop(const std::vector<CullableRef>& refs, ImageAssetPreference assetPreference,
                                           const XMPWritePolicy& writePolicy, std::stop_token stop = {});
    MediaEndpointOperationResult writeIPTC(const std::vector<CullableRef>& refs, const IPTCCorePatch& core,
                                           const IPTCExtensionPatch& extension, ImageAssetPreference assetPreference,
                                           const XMPWritePolicy& writePolicy, std::stop_token stop = {});
    MediaEndpointOperationResult updateEXIFDateTimeOriginal(const std::optional<QDateTime>& date,
                                                            const std::vector<CullableRef>& refs,
                                                            ImageAssetPreference assetPreference,
                                                            const MediaAssetSelection& selection,
                                                            std::stop_token stop = {});
    MediaEndpointOperationResult updateEXIFPatch(const EXIFPatch& patch, const std::vector<CullableRef>& refs,
                                                 const MediaAssetSelection& selection,
                                                 ImageAssetPreference assetPreference, std::stop_token stop = {});
    MediaEndpointOperationResult updateEXIFGPS(const std::optional<EXIFGPS>& gps, const std::vector<CullableRef>& refs,
                                               ImageAssetPreference assetPreference,
                                               const MediaAssetSelection& selection, std::stop_token stop = {});
    // The Finder label and the lock also bring the changed items' asset
    // summaries up to date.
    MediaEndpointOperationResult setFinderLabel(FinderLabel label, const std::vector<CullableRef>& refs,
                                                const MediaAssetSelection& selection, std::stop_token stop = {});
    MediaEndpointOperationResult setUserImmutable(bool isUserImmutable, const std::vector<CullableRef>& refs,
                                                  const MediaAssetSelection& selection, std::stop_token stop = {});
    MediaEndpointOperationResult addToContainer(const MediaEndpointContainerRef& container,
                                                const std::vector<CullableRef>& refs,
                                                const MediaAssetSelection& selection, std::stop_token stop = {});
    // Reloads the items when any was removed from the container.
    MediaEndpointOperationResult removeFromContainer(const MediaEndpointContainerRef& container,
                                                     const std::vector<CullableRef>& refs,
                                                     const MediaAssetSelection& selection, std::stop_token stop = {});
    // With the selection `all` the removed items leave the list (items taken
    // out optimistically included); otherwise the items are reloaded. The
    // photo library's Trash is one endpoint call for all items.
    MediaEndpointOperationResult trash(const std::vector<CullableRef>& refs, const MediaAssetSelection& selection,
                                       std::stop_token stop = {});
    MediaEndpointOperationResult permanentlyDelete(const std::vector<CullableRef>& refs,
                                                   const MediaAssetSelection& selection, std::stop_token stop = {});
    // Renames, then reloads the items and carries the renamed items'
    // details over.
    MediaEndpointOperationResult renameCullables(const std::vector<RenameRequest>& requests,
                                                 MediaActivityProgressHandler progress = {},
                                                 CullableCompletionHandler itemCompleted = {},
                                                 std::stop_token stop = {});

    // --- Stack commands ---
    // Each edit is planned against the current items and written as
    // metadata updates of the stack fields; planning failures, items whose
    // details are still loading and edits that change nothing write nothing
    // and are recorded in the activity log.

    StackMutationResult createStack(const std::vector<CullableRef>& members, const QString& stackID,
                                    ImageAssetPreference assetPreference, const XMPWritePolicy& writePolicy,
                                    std::stop_token stop = {});
    StackMutationResult addToStack(const std::vector<CullableRef>& refs, const QString& stackID,
                                   std::optional<std::int64_t> atPosition, ImageAssetPreference assetPreference,
                                   const XMPWritePolicy& writePolicy, std::stop_token stop = {});
    StackMutationResult removeFromStacks(const std::vector<CullableRef>& refs, ImageAssetPreference assetPreference,
                                         const XMPWritePolicy& writePolicy, std::stop_token stop = {});
    StackMutationResult reorderStackMembers(const std::vector<CullableRef>& refs, std::int64_t toPosition,
                                            ImageAssetPreference assetPreference, const XMPWritePolicy& writePolicy,
                                            std::stop_token stop = {});
    StackMutationResult dissolveStack(const QString& stackID, ImageAssetPreference assetPreference,
                                      const XMPWritePolicy& writePolicy, std::stop_token stop = {});
    StackMutationResult mergeStacks(const QString& source, const QString& target, ImageAssetPreference assetPreference,
                                    const XMPWritePolicy& writePolicy, std::stop_token stop = {});
    StackMutationResult applyStackMutation(const StackMutation& mutation, ImageAssetPreference assetPreference,
                                           const XMPWritePolicy& writePolicy, std::stop_token stop = {});
    // Planned over the loaded items whose refs are in `scope` only.
    StackMutationResult applyStackMutation(const StackMutation& mutation, const std::unordered_set<CullableRef>& scope,
                                           ImageAssetPreference assetPreference, const XMPWritePolicy& writePolicy,
                                           std::stop_token stop = {});
    // The automatic stacks over the current items; changes nothing.
    AutoStackProposal previewAutoStack(const AutoStackScope& scope, double timeGap, std::int64_t minimumStackSize,
                                       AutoStackExistingStackPolicy existingStackPolicy) const;
    // Creates one stack per group, in order, each named by the provider.
    std::vector<StackMutationResult> applyAutoStackProposal(const AutoStackProposal& proposal,
                                                            ImageAssetPreference assetPreference,
                                                            const XMPWritePolicy& writePolicy,
                                                            const std::function<QString()>& stackIDProvider,
                                                            std::stop_token stop = {});

private:
    // The nodes of a command, one per input whose item the session holds
    // (in input order), and a `notFound` failure per input it does not.
    struct OperationNodes {
        std::vector<MediaOperationNode> nodes;
        std::vector<MediaEndpointOperationFailure> failures;
    };
    using EndpointOperationMaker = std::function<MediaEndpointOperation(const CullableRef&)>;

    // The node builders (called with the lock held). With
    // `includesOptimisticallyRemoved` the items taken out optimistically
    // count as held.
    OperationNodes makeOperationNodes(const std::vector<MetadataUpdate>& updates,
                                      bool includesOptimisticallyRemoved) const;
    OperationNodes makeEXIFUpdateNodes(const std::vector<EXIFUpdate>& updates,
                                       bool includesOptimisticallyRemoved) const;
    OperationNodes makeRenameNodes(const std::vector<RenameRequest>& requests,
                                   bool includesOptimisticallyRemoved) const;
    // One node per ref performing `operationMaker(ref)` (Finder label, lock,
    // container membership, Trash, deletion); every node's source is
    // `source`, or the session's endpoint.
    OperationNodes makeEndpointOperationNodes(const std::vector<CullableRef>& refs,
                                              const EndpointOperationMaker& operationMaker,
                                              bool includesOptimisticallyRemoved,
                                              const std::shared_ptr<MediaEndpoint>& source = {}) const;
    // The shared body: `inputRefs[i]` names the item of input i, `stepFor(i)`
    // makes its single step.
    OperationNodes buildOperationNodes(const std::vector<CullableRef>& inputRefs, bool includesOptimisticallyRemoved,
                                       const std::shared_ptr<MediaEndpoint>& source,
                                       const std::function<MediaOperationStepContext(std::size_t)>& stepFor) const;
    // The source of the nodes of a Trash or deletion: for several refs on a
    // folder endpoint, a copy holding the files of all held items among
    // them, each folder listed once (with the lock released); otherwise the
    // session's endpoint.
    std::shared_ptr<MediaEndpoint> deletionSourceEndpoint(std::unique_lock<std::mutex>& lock,
                                                          const std::vector<CullableRef>& refs,
                                                          bool includesOptimisticallyRemoved);

    // Runs the nodes as one run titled after the action and waits for it:
    // registers and confirms the owned mutations, reports the run's updates
    // to the handlers, and merges the results after `failures`. Nothing when
    // no run took place: without nodes, or when the graph is refused
    // (logged). Releases the lock while the run goes on.
    std::optional<MediaEndpointOperationResult>
    runCommandGraph(std::unique_lock<std::mutex>& lock, const std::vector<MediaOperationNode>& nodes,
                    const std::vector<CullableRef>& refs, const std::vector<MediaEndpointOperationFailure>& failures,
                    const MediaActivityAction& action, const MediaActivityProgressHandler& progress,
                    const CullableCompletionHandler& itemCompleted, std::stop_token stop);
    // The run of a metadata or EXIF command, waited for: the merged result,
    // in which every scheduled item that ended without an answer fails as
    // not finished; `built.failures` alone when no run took place.
    MediaEndpointOperationResult runWriteCommandGraph(std::unique_lock<std::mutex>& lock, const OperationNodes& built,
                                                      const std::vector<CullableRef>& refs,
                                                      const MediaActivityAction& action, std::stop_token stop);
    // The run's items that ended with neither a success nor a failure get
    // the failure "Metadata run did not finish", appended to `result`.
    static void failUnfinishedMetadataRefs(MediaEndpointOperationResult& result,
                                           const std::vector<CullableRef>& scheduledRefs);
    // Hands one scheduler update of a command's run to its handlers: the
    // run's progress to `progress`, the item of each finished operation to
    // `itemFinished`; updates of other runs are ignored.
    static void forwardRunUpdate(const MediaOperationSchedulerUpdate& update,
                                 const MediaActivityProgressHandler& progress, const ScheduledMediaOperationRun& run,
                                 const CullableCompletionHandler& itemFinished);
    // The result of a command that ran nothing: `failures` alone.
    static MediaEndpointOperationResult preRunResult(const std::vector<MediaEndpointOperationFailure>& failures);
    // The refs of the loaded items.
    std::unordered_set<CullableRef> loadedRefSnapshot() const;
    // The item of each node, each once, in node order.
    static std::vector<CullableRef> nodeRefs(const std::vector<MediaOperationNode>& nodes);
    // The completion of a submitted metadata run.
    MediaEndpointOperationResult finishSubmittedMetadataRun(
        ChannelReceiver<MediaOperationSchedulerUpdate> updates, const ScheduledMediaOperationRun& run,
        const MediaActivityProgressHandler& progress, const std::vector<CullableRef>& refs,
        const std::vector<CullableRef>& scheduledRefs, const std::vector<MediaEndpointOperationFailure>& failures,
        const OwnedMutationsByID& registrations, const std::unordered_map<CullableRef, std::int64_t>& pending,
        const std::unordered_set<CullableRef>& loadedRefs, ImageAssetPreference assetPreference,
        const MediaActivityAction& action, std::stop_token stop);
    // Marks succeeded the registrations whose item succeeded and did not
    // fail; forgets the others.
    void settleOwnedMutations(const OwnedMutationsByID& registrations, const std::vector<CullableRef>& succeededRefs,
                              const std::vector<MediaEndpointOperationFailure>& failures);

    // The per-item runner of Trash, permanent deletion and rename.
    MediaEndpointOperationResult runEndpointOperationCommand(const std::vector<CullableRef>& refs,
                                                             const MediaAssetSelection& selection,
                                                             bool refreshAfterwards, bool removeAfterwards,
                                                             bool includesOptimisticallyRemoved,
                                                             const MediaActivityAction& action, std::stop_token stop);
    MediaEndpointOperationResult
    runEndpointOperationCommand(const std::vector<RenameRequest>& requests, bool refreshAfterwards,
                                bool removeAfterwards, bool includesOptimisticallyRemoved,
                                const MediaActivityAction& action, const MediaActivityProgressHandler& progress,
                                const CullableCompletionHandler& itemCompleted, std::stop_token stop);
    // After a command that changed the source: takes its `succeeded` items
    // out of the list (`removesSucceeded`) or else reloads the list
    // (`reloads`); nothing without succeeded items. A failure is logged as
    // one after `commandKind`, not thrown.
    void followUpCommand(std::unique_lock<std::mutex>& lock, const std::vector<CullableRef>& succeeded,
                         bool removesSucceeded, bool reloads, const QString& commandKind, std::stop_token stop);
    // The steps after the nodes of the per-item runner.
    MediaEndpointOperationResult
    runBuiltEndpointOperationCommand(std::unique_lock<std::mutex>& lock, OperationNodes built,
                                     const std::vector<CullableRef>& refs, bool refreshAfterwards,
                                     bool removeAfterwards, const MediaActivityAction& action,
                                     const MediaActivityProgressHandler& progress,
                                     const CullableCompletionHandler& itemCompleted, std::stop_token stop);
    // The photo library's Trash: one endpoint call for all held items.
    MediaEndpointOperationResult runBatchTrash(const std::vector<CullableRef>& refs, bool refreshAfterwards,
                                               bool removeAfterwards, bool includesOptimisticallyRemoved,
                                               const MediaActivityAction& action, const MediaAssetSelection& selection,
                                               std::stop_token stop);
    // Finder label, lock and container membership: one endpoint operation
    // per item.
    MediaEndpointOperationResult runScheduledEndpointCommand(const std::vector<CullableRef>& refs,
                                                             const MediaActivityAction& action,
                                                             const EndpointOperationMaker& operationMaker,
                                                             std::stop_token stop);
    // The command metadata updates: `patch` for each distinct ref.
    MediaEndpointOperationResult updateMetadataOfRefs(const std::vector<CullableRef>& refs,
                                                      const XMPPayloadPatch& patch,
                                                      ImageAssetPreference assetPreference,
                                                      const XMPWritePolicy& writePolicy,
                                                      const MediaActivityAction& action, std::stop_token stop);
    MediaEndpointOperationResult writeExifOfRefs(const std::vector<CullableRef>& refs, const EXIFPatch& patch,
                                                 const MediaAssetSelection& selection,
                                                 ImageAssetPreference assetPreference, std::stop_token stop);
    StackMutationResult applyStackMutation(const StackMutation& mutation,
                                           const std::optional<std::unordered_set<CullableRef>>& scope,
                                           ImageAssetPreference assetPreference, const XMPWritePolicy& writePolicy,
                                           std::stop_token stop);

public:
    // --- end of commands ---

    // Commands and reconciliation: renditions through the session.
    // Each checks that the request's item is loaded and hands the request to
    // the rendition service with the session's endpoint.

    // Drops the cached renditions, then the analyses, of every loaded item.
    void invalidateRenditions();
    // The cached rendition; nothing when the item is not loaded or nothing
    // is cached. Reads nothing.
    std::optional<ImageRendition> cachedRendition(const ImageReadRequest& request);
    // The rendition read through the service; nothing when the item has no
    // image. Throws MediaEndpointReadError `notFound` for an item that is
    // not loaded, else what the service throws.
    std::optional<ImageRendition> rendition(const ImageReadRequest& request, ImageRenditionRequestPriority priority,
                                            std::stop_token stop = {});
    // The progressive renditions of the item; for an item that is not
    // loaded a stream whose only element is the `notFound` error.
    ChannelReceiver<ImageRenditionUpdateResult> renditionUpdates(const ImageReadRequest& request,
                                                                 ImageRenditionRequestPriority priority);
    // The analyses already cached for the item as it is loaded now (fields
    // absent where nothing is cached); nothing when the item is not loaded.
    // Computes nothing.
    std::optional<ImageAnalysisResults> cachedAnalysisResults(const ImageAnalysisRequest& request);
    // The analyses of the item as a stream, returned at once: what is
    // cached, then everything once computed (see ImageAnalysisService).
    // `sourceImage` is a decoded image of the item the caller already holds.
    // For an item that is not loaded a stream whose only element is the
    // `notFound` error. Dropping the receiver cancels the analysis.
    ChannelReceiver<ImageAnalysisUpdateResult> analysisUpdates(const ImageAnalysisRequest& request,
                                                               std::optional<QImage> sourceImage = std::nullopt);
    // The renditions of many requests, returned at once: at most 4 reads at
    // a time, each result delivered as its read finishes. An item that is
    // not loaded gives `failure` with `notFound`; an error that is no
    // MediaEndpointReadError gives `unreadable`. Dropping the receiver
    // cancels the reads in flight and starts no more.
    ChannelReceiver<ImageRenditionReadResult> renditionReadResults(std::vector<ImageReadRequest> requests);
    // The most rendition reads renditionReadResults() runs at once.
    static constexpr std::size_t renditionReadConcurrency = 4;

private:
    // Commands and reconciliation: what a targeted relisting and a summary
    // refresh changed.
    struct TargetedListingChanges {
        std::vector<CullableRef> inserted;
        std::vector<CullableRef> updated;
        std::vector<CullableRef> removed;
        std::unordered_map<CullableRef, MediaEndpointReadError> failuresByRef;
    };
    struct SummaryRefreshChanges {
        std::vector<CullableRef> changed;
        std::unordered_map<CullableRef, MediaEndpointReadError> failuresByRef;
    };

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
    // Forgets the read failures, staleness and pending changes of items that
    // are no longer loaded (after the index was rebuilt).
    void forgetStateOfUnloadedItems();
    // The index of the loaded item; nothing when not loaded.
    std::optional<std::size_t> loadedIndex(const CullableRef& ref) const;
    // Records a pending change for each update whose item is in `loadedRefs`
    // and still loaded and whose patch changes anything; answers the
    // generation stored per ref. Publishes a revision and the statistics
    // when it stored any.
    PendingGenerations applyOptimisticMetadataUpdates(const std::vector<MetadataUpdate>& updates,
                                                      const std::unordered_set<CullableRef>& loadedRefs);
    // Removes the pending change of each listed ref that still has the given
    // generation; when it removed any, increments the revision and, when
    // asked, updates the statistics of those items.
    void settlePendingMutations(const std::vector<CullableRef>& refs, const PendingGenerations& generations,
                                bool updateStatistics);

    // --- Statistics ---

    // The state before a change of `refs`: empty for no refs; nothing (a
    // full recount follows) when the refs are at least half the items.
    std::optional<MediaStatisticsBaseline> statisticsBaseline(const std::unordered_set<CullableRef>& refs) const;
    // Brings the statistics up to date after the change and publishes them.
    void updateStatistics(const std::optional<MediaStatisticsBaseline>& baseline);
    // Stores and delivers `statistics` when they differ from the current ones.
    void publishStatistics(const MediaStatistics& statistics);
    // The current items' statistics, recomputed in full, published.
    void recomputeStatistics();
    void registerStatisticsContinuation(const QUuid& id, ChannelSender<MediaStatistics> continuation,
                                        bool yieldCurrent);
    void removeStatisticsContinuation(const QUuid& id);

    // --- Detail state ---

    // detailsHydrationState() for a caller that holds the lock.
    MediaDetailsHydrationState detailsHydrationState(const SessionLock& held) const;
    // Stores the failure for a loaded ref; nothing for others.
    void recordDetailReadFailure(const CullableRef& ref, const MediaEndpointReadError& error);
    // Applies a read batch to the loaded items of `refs`: values and absent
    // refs make the items complete; failures are recorded when asked (else
    // the old failure is dropped). With `updateStatistics` the statistics
    // are brought up to date at the end.
    void applyReadDetails(const MediaEndpointReadBatch<CullableDetails>& batch, const std::vector<CullableRef>& refs,
                          bool recordFailures, bool updateStatistics);
    // Gives the loaded item these details, complete; answers it with pending
    // changes applied, nothing when not loaded.
    std::optional<SessionCullable> applyItemDetails(const CullableDetails& details, const CullableRef& ref);
    // Replaces loaded items by the summaries keyed by their own ref, keeping
    // their details; answers how many changed. With `updateStatistics` the
    // statistics are brought up to date when any changed.
    int replaceLoadedCullables(const std::unordered_map<CullableRef, Cullable>& summaries, bool updateStatistics);
    // The read failure for `error` in `context`; `endpointUnavailable` marks
    // the session disconnected (without an update or a revision).
    MediaSessionReadFailure makeReadFailure(MediaSessionReadContext context, const std::exception_ptr& error);

    // Hydration and bookkeeping
    //
    // invalidateDetails() and markDetailsStale() for a caller that holds
    // the lock.
    void invalidateDetails(const SessionLock& held, const std::vector<CullableRef>& refs);
    void markDetailsStale(const SessionLock& held, const std::vector<CullableRef>& refs,
                          const std::unordered_set<CullableRef>& metadataOnlyRefs);
    // Whether a detail hydration pass reads the item.
    bool needsDetailRead(const SessionCullable& item, bool forceRefresh) const;
    // The read and apply steps shared by both hydration passes, after their
    // start line: `targeted` picks the finish line.
    MediaDetailsHydrationState runDetailHydrationPass(SessionLock& lock, const std::vector<CullableRef>& chosen,
                                                      ImageAssetPreference assetPreference, const QString& runID,
                                                      const QString& reason, int concurrency,
                                                      const MediaDetailsHydrationProgressHandler& progress,
                                                      bool targeted, std::chrono::steady_clock::time_point startedAt,
                                                      std::stop_token stop);
    // The two ways of readDetailsInBulk(): one bulk call of the endpoint,
    // or one read per item with at most `concurrency` in flight.
    MediaEndpointReadBatch<CullableDetails>
    readDetailsThroughBulkEndpoint(SessionLock& lock, const std::vector<CullableRef>& refs,
                                   ImageAssetPreference assetPreference, const QString& runID, const QString& reason,
                                   const MediaDetailsHydrationProgressHandler& progress, std::stop_token stop);
    MediaEndpointReadBatch<CullableDetails>
    readDetailsItemByItem(SessionLock& lock, const std::vector<CullableRef>& refs, ImageAssetPreference assetPreference,
                          const QString& runID, const QString& reason, int concurrency,
                          const MediaDetailsHydrationProgressHandler& progress, std::stop_token stop);
    // Tests reach the bookkeeping members through it.
    friend class MediaSessionBookkeepingAccess;

    // --- Reads, refreshes and reconciliation ---

    // Reads the details of `refs` (each once) through the endpoint's bulk
    // read when it has one, else one item at a time with at most
    // `concurrency` reads in flight; a photo library always reads item by
    // item and applies each item as it arrives. Leaves the session alone
    // otherwise. `progress` is told as the read goes on, with the session
    // free. Throws CancellationError when stopped, and what a bulk read
    // throws; an item's own failure is an entry of the batch.
    MediaEndpointReadBatch<CullableDetails>
    readDetailsInBulk(SessionLock& lock, const std::vector<CullableRef>& refs, ImageAssetPreference assetPreference,
                      const std::optional<QString>& runID, const QString& reason, int concurrency,
                      const MediaDetailsHydrationProgressHandler& progress, std::stop_token stop);
    // Lists the whole source again and reconciles the items with it.
    // The update carries `source`.
    MediaSessionUpdate reloadCullables(SessionLock& lock, const MediaSessionUpdateSource& source, std::stop_token stop);
    // Brings the items in line with a batch of change signals (in arrival
    // order); answers the events to deliver, in order. Throws what the
    // listing, the summary read or the reload throws.
    std::vector<MediaSessionEvent> reconcileChangeSignals(SessionLock& lock,
                                                          const std::vector<MediaEndpointChangeSignal>& signalList,
                                                          std::stop_token stop);
    // Re-reads the written items among `loadedRefs` and applies the details
    // of those that, with `matching`, still carry the write's pending
    // generation. Never throws: a failed read is recorded for those items
    // that are still loaded; a cancelled one changes nothing.
    void refreshDetailsAfterMetadataWrite(SessionLock& lock, const std::vector<CullableRef>& refs,
                                          const std::unordered_set<CullableRef>& loadedRefs,
                                          ImageAssetPreference assetPreference,
                                          const std::optional<PendingGenerations>& matching, bool updateStatistics,
                                          std::stop_token stop);
    // Drops the cached renditions, then the analyses, of `refs`.
    void invalidateImages(SessionLock& lock, const std::vector<CullableRef>& refs);

    // Commands and reconciliation: relisting, summaries and detail marks.

    // Lists `refs` again through `targeted` and merges the answer into the
    // items: changed items replaced (details kept), absent ones removed, new
    // ones appended without details. Items removed optimistically, or whose
    // removal settled meanwhile, are left alone. Throws what the listing throws.
    TargetedListingChanges applyTargetedListing(SessionLock& lock, const std::vector<CullableRef>& refs,
                                                const std::shared_ptr<TargetedCullableListingMediaEndpoint>& targeted,
                                                std::stop_token stop);
    // Reads fresh summaries of the loaded items among `refs` (endpoints that
    // supply them only) and answers the items whose cullable changed.
    SummaryRefreshChanges refreshChangedAssetSummaries(SessionLock& lock, const std::vector<CullableRef>& refs,
                                                       std::stop_token stop);
    // The listed item to keep for `previous`: a photo library's placeholder
    // listing keeps the previous item's name and files with its dates.
    static Cullable mergeListedCullable(const Cullable& listed, const SessionCullable& previous,
                                        MediaEndpointKind endpointKind);
    // The ref a renamed item has after the rename; nothing when it cannot be
    // formed.
    static std::optional<CullableRef>
    renamedCullableRef(const Cullable& previous, const RenameRequest& request,
                       const std::optional<QString>& resolvedName,
                       const std::unordered_map<MediaAssetRef, MediaAssetRef>& renamedAssets);

    // --- Removal ---

    std::optional<MediaSessionUpdate> removeCullables(SessionLock& lock, const std::vector<CullableRef>& refs,
                                                      std::stop_token stop);
    std::optional<MediaSessionUpdate> removeOptimistically(SessionLock& lock, const std::vector<CullableRef>& refs,
                                                           std::stop_token stop);
    OptimisticRestoreResult restoreOptimisticallyRemoved(SessionLock& lock,
                                                         const std::vector<SessionCullable>& snapshots,
                                                         const std::unordered_set<CullableRef>& removedRefs,
                                                         std::stop_token stop);
    // After a rename: gives each renamed item that is loaded under its new
    // ref the details it had in `snapshot` (the current items before the
    // rename), pointed at the renamed files, and puts the renamed items back
    // at the old items' places. Republishes the statistics when any item
    // received details.
    void carryDetailsAcrossRenames(const std::vector<SessionCullable>& snapshot,
                                   const std::vector<RenameRequest>& requests,
                                   const std::vector<CullableRef>& succeeded,
                                   const std::vector<MediaEndpointOperationWarning>& warnings,
                                   const std::vector<MediaEndpointOperationOutput>& outputs);

    // --- Owned mutations ---

    // Records the nodes' mutations for endpoints that attribute their change
    // signals; answers the registrations (empty for other endpoints).
    OwnedMutationsByID registerOwnedMutations(const std::vector<MediaOperationNode>& nodes);
    // Keeps, marked succeeded, the registrations whose operation succeeded
    // for their item; forgets the others.
    void confirmOwnedMutations(const OwnedMutationsByID& registrations,
                               const std::vector<MediaOperationResult>& operationResults);
    void forgetOwnedMutation(const MediaEndpointMutationID& mutationID);

    // --- Command support ---

    // The result for a disconnected endpoint (recorded), or nothing when
    // connected; updates the stored connection state.
    std::optional<MediaEndpointOperationResult>
    unavailableEndpointResult(SessionLock& lock, const std::vector<CullableRef>& refs,
                              const std::vector<MediaEndpointOperationFailure>& failures,
                              const MediaActivityAction& action, std::stop_token stop);
    // The activity entry of `action` for one item, named after `known` (the
    // item as the session knows it) and listing its files when there is one.
    MediaActivityEntry commandActivityEntry(const CullableRef& ref, const Cullable* known,
                                            const MediaActivityAction& action, MediaActivityStatus status,
                                            const QDateTime& startedAt, const QDateTime& finishedAt,
                                            const std::optional<QString>& message,
                                            std::vector<MediaActivityOutput> outputs) const;
    // The items an activity entry can name: those removed optimistically and
    // the loaded ones (a ref in both takes the loaded item).
    std::unordered_map<CullableRef, Cullable> activityKnownCullables() const;
    // Hands the entries to the activity log, in order, with the lock released.
    void recordActivityEntries(SessionLock& lock, const std::vector<MediaActivityEntry>& entries);
    // One activity entry per distinct ref, started and finished now.
    void recordCommandOutcome(SessionLock& lock, const MediaActivityAction& action,
                              const std::vector<CullableRef>& refs, MediaActivityStatus status,
                              const std::optional<QString>& message);
    // One entry of `action` per element of `refs` (repeats included) with its
    // status, failures, warnings and outputs in `result`.
    void recordOperationResult(SessionLock& lock, const MediaActivityAction& action,
                               const std::vector<CullableRef>& refs, const MediaEndpointOperationResult& result,
                               const std::optional<QDateTime>& startedAt);
    // Records the failures found before scheduling; nothing without any.
    void recordPreRunFailures(SessionLock& lock, const MediaActivityAction& action,
                              const std::vector<CullableRef>& refs,
                              const std::vector<MediaEndpointOperationFailure>& failures);
    // One result from a run's operation results.
    static MediaEndpointOperationResult
    mergeOperationResults(const std::vector<MediaOperationResult>& operationResults,
                          const std::vector<CullableRef>& refs,
                          const std::vector<MediaEndpointOperationFailure>& failures);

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
