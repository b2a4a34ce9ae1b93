#include "Kestrum/session/MediaSession.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/operations/MediaOperationGraphValidationError.h"
#include "Kestrum/operations/MediaOperationResult.h"
#include "Kestrum/operations/MediaOperationScheduler.h"

#include <QUuid>

#include <future>

namespace kestrum {

namespace {

// A handle for a write that submitted no run: its completion is ready.
MediaSessionMutationRun unsubmittedMetadataRun(MediaEndpointOperationResult result)
{
    auto [sender, receiver] = makeChannel<MediaEndpointOperationResult>();
    sender.yield(result);
    sender.finish();
    std::promise<MediaEndpointOperationResult> promise;
    promise.set_value(std::move(result));
    return MediaSessionMutationRun{
        MediaOperationRunHandle{QUuid::createUuid()},
        {},
        promise.get_future().share(),
        std::make_shared<ChannelReceiver<MediaEndpointOperationResult>>(std::move(receiver))};
}

} // namespace

ScheduledMediaOperationRun MediaSession::scheduledMetadataRun(const QString& title, const XMPPayloadPatch& patch,
                                                              const std::vector<CullableRef>& refs,
                                                              const XMPWritePolicy& writePolicy,
                                                              const MediaActivityAction& activityAction) const
{
    std::vector<MetadataUpdate> updates;
    for (const auto& ref : orderedUnion({}, refs))
        updates.push_back(MetadataUpdate{ref, patch, writePolicy, std::nullopt});
    std::lock_guard lock(mutex_);
    auto built = makeOperationNodes(updates, false);
    return ScheduledMediaOperationRun{QUuid::createUuid(), title, std::nullopt, activityAction,
                                      MediaOperationGraph(std::move(built.nodes), {})};
}

MediaSessionMutationRun MediaSession::submitMetadataUpdates(const std::vector<MetadataUpdate>& updates,
                                                            ImageAssetPreference assetPreference,
                                                            const MediaActivityAction& activityAction,
                                                            MediaActivityProgressHandler progress, std::stop_token stop)
{
    SessionLock lock(mutex_);
    const auto loadedRefs = loadedRefSnapshot();
    auto built = makeOperationNodes(updates, false);
    const auto refs = refsOf(updates);
    if (auto disconnected = unavailableEndpointResult(lock, refs, built.failures, activityAction, stop))
        return unsubmittedMetadataRun(std::move(*disconnected));
    if (built.nodes.empty())
        return unsubmittedMetadataRun(preRunResult(built.failures));

    const QString title = activityAction.runTitle();
    std::optional<MediaOperationGraph> graph;
    try {
        graph.emplace(built.nodes, std::vector<MediaOperationDependency>{});
    } catch (const MediaOperationGraphValidationError& error) {
        qCCritical(lcMediaOperations).noquote()
            << QStringLiteral("Failed to build scheduled metadata mutation graph title=%1 nodes=%2: %3")
                   .arg(title)
                   .arg(qsizetype(built.nodes.size()))
                   .arg(error.message());
        return unsubmittedMetadataRun(preRunResult(built.failures));
    }

    auto registrations = registerOwnedMutations(built.nodes);
    auto pending = applyOptimisticMetadataUpdates(updates, loadedRefs);
    std::vector<CullableRef> optimisticRefs;
    for (const auto& ref : orderedUnion({}, refs)) {
        if (pending.contains(ref))
            optimisticRefs.push_back(ref);
    }
    auto scheduledRefs = nodeRefs(built.nodes);
    auto run = std::make_shared<const ScheduledMediaOperationRun>(
        ScheduledMediaOperationRun{QUuid::createUuid(), title, std::nullopt, activityAction, std::move(*graph)});
    lock.unlock();

    // Opened before the run is submitted, so that none of its updates is missed.
    auto runUpdates =
        std::make_shared<ChannelReceiver<MediaOperationSchedulerUpdate>>(operationScheduler_->updatesForRun(run->id));
    const auto handle = operationScheduler_->submit(*run, false);

    auto promise = std::make_shared<std::promise<MediaEndpointOperationResult>>();
    auto completion = promise->get_future().share();
    auto finishedChannel = makeChannel<MediaEndpointOperationResult>();
    ChannelSender<MediaEndpointOperationResult> finishedSender = std::move(finishedChannel.first);
    std::stop_source completionStop;
    startTask(completionStop, [this, completionStop, callerStop = stop, promise, finishedSender, runUpdates, run,
                               progress = std::move(progress), refs, scheduledRefs = std::move(scheduledRefs),
                               failures = std::move(built.failures), registrations = std::move(registrations),
                               pending = std::move(pending), loadedRefs, assetPreference,
                               activityAction](std::stop_token taskStop) {
        // The caller's token cancels the completion's waiting as well.
        std::stop_callback onCallerStop(callerStop, [source = completionStop]() mutable { source.request_stop(); });
        MediaEndpointOperationResult result =
            finishSubmittedMetadataRun(std::move(*runUpdates), *run, progress, refs, scheduledRefs, failures,
                                       registrations, pending, loadedRefs, assetPreference, activityAction, taskStop);
        promise->set_value(result);
        finishedSender.yield(std::move(result));
        finishedSender.finish();
    });
    return MediaSessionMutationRun{
        handle, std::move(optimisticRefs), std::move(completion),
        std::make_shared<ChannelReceiver<MediaEndpointOperationResult>>(std::move(finishedChannel.second))};
}

MediaEndpointOperationResult MediaSession::finishSubmittedMetadataRun(
    ChannelReceiver<MediaOperationSchedulerUpdate> updates, const ScheduledMediaOperationRun& run,
    const MediaActivityProgressHandler& progress, const std::vector<CullableRef>& refs,
    const std::vector<CullableRef>& scheduledRefs, const std::vector<MediaEndpointOperationFailure>& failures,
    const OwnedMutationsByID& registrations, const PendingGenerations& pending,
    const std::unordered_set<CullableRef>& loadedRefs, ImageAssetPreference assetPreference,
    const MediaActivityAction& action, std::stop_token stop)
{
    std::vector<MediaOperationResult> operationResults;
    bool finished = false;
    while (!finished) {
        const auto update = updates.next(stop);
        if (!update)
            break;
        switch (update->kind()) {
        case MediaOperationSchedulerUpdate::Kind::runSubmitted:
        case MediaOperationSchedulerUpdate::Kind::runUpdated:
            if (progress && update->snapshot() && update->snapshot()->id == run.id)
                progress(update->snapshot()->progress);
            break;
        case MediaOperationSchedulerUpdate::Kind::operationStarted:
            break;
        case MediaOperationSchedulerUpdate::Kind::operationFinished:
            if (update->runID() == run.id && update->result())
                operationResults.push_back(*update->result());
            break;
        case MediaOperationSchedulerUpdate::Kind::runFinished:
            if (update->snapshot() && update->snapshot()->id == run.id) {
                if (progress)
                    progress(update->snapshot()->progress);
                finished = true;
            }
            break;
        }
    }

    SessionLock lock(mutex_);
    MediaEndpointOperationResult result;
    if (finished) {
        result = mergeOperationResults(operationResults, refs, failures);
        confirmOwnedMutations(registrations, operationResults);
    } else {
        result = preRunResult(failures);
    }
    // Every item of the run leaves its pending state now: one that has no
    // endpoint result (the run ended without it, or the stream ended first)
    // fails as not finished.
    failUnfinishedMetadataRefs(result, scheduledRefs);
    settleOwnedMutations(registrations, result.succeeded, result.failed);
    try {
        refreshDetailsAfterMetadataWrite(lock, finished ? result.succeeded : std::vector<CullableRef>{}, loadedRefs,
                                         assetPreference, pending, false, stop);
    } catch (...) {
        // The written values stay shown until the next read; the result stands.
    }
    std::vector<CullableRef> settledRefs = result.succeeded;
    for (const auto& failure : result.failed)
        settledRefs.push_back(failure.ref);
    settlePendingMutations(settledRefs, pending, true);
    recordPreRunFailures(lock, action, refs, failures);
    return result;
}

MediaEndpointOperationResult MediaSession::updateMetadata(const std::vector<MetadataUpdate>& updates,
                                                          ImageAssetPreference assetPreference,
                                                          const MediaActivityAction& activityAction,
                                                          std::stop_token stop)
{
    SessionLock lock(mutex_);
    const auto loadedRefs = loadedRefSnapshot();
    const auto built = makeOperationNodes(updates, false);
    const auto refs = refsOf(updates);
    if (auto disconnected = unavailableEndpointResult(lock, refs, built.failures, activityAction, stop))
        return std::move(*disconnected);

    const auto pending = applyOptimisticMetadataUpdates(updates, loadedRefs);
    auto result = runWriteCommandGraph(lock, built, refs, activityAction, stop);
    try {
        refreshDetailsAfterMetadataWrite(lock, result.succeeded, loadedRefs, assetPreference, pending, false, stop);
    } catch (...) {
        // The result stands; the next read brings the details.
    }
    settlePendingMutations(refs, pending, true);
    recordPreRunFailures(lock, activityAction, refs, built.failures);
    return result;
}

MediaEndpointOperationResult MediaSession::writeExif(const std::vector<EXIFUpdate>& updates,
                                                     ImageAssetPreference assetPreference,
                                                     const MediaActivityAction& activityAction, std::stop_token stop)
{
    SessionLock lock(mutex_);
    const auto loadedRefs = loadedRefSnapshot();
    const auto built = makeEXIFUpdateNodes(updates, false);
    const auto refs = refsOf(updates);
    if (auto disconnected = unavailableEndpointResult(lock, refs, built.failures, activityAction, stop))
        return std::move(*disconnected);

    auto result = runWriteCommandGraph(lock, built, refs, activityAction, stop);

    std::unordered_set<CullableRef> reoriented;
    for (const auto& update : updates) {
        if (!update.patch.orientation.isUnchanged())
            reoriented.insert(update.ref);
    }
    std::vector<CullableRef> invalidated;
    for (const auto& ref : result.succeeded) {
        if (loadedRefs.contains(ref) && reoriented.contains(ref))
            invalidated.push_back(ref);
    }
    invalidateImages(lock, invalidated);
    try {
        refreshDetailsAfterMetadataWrite(lock, result.succeeded, loadedRefs, assetPreference, std::nullopt, true, stop);
    } catch (...) {
        // The result stands; the next read brings the details.
    }
    recordPreRunFailures(lock, activityAction, refs, built.failures);
    return result;
}

MediaEndpointOperationResult MediaSession::runWriteCommandGraph(SessionLock& lock, const OperationNodes& built,
                                                                const std::vector<CullableRef>& refs,
                                                                const MediaActivityAction& action, std::stop_token stop)
{
    auto ran = runCommandGraph(lock, built.nodes, refs, built.failures, action, {}, {}, stop);
    if (!ran)
        return preRunResult(built.failures);
    failUnfinishedMetadataRefs(*ran, nodeRefs(built.nodes));
    return std::move(*ran);
}

} // namespace kestrum
