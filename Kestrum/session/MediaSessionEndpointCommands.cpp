#include "Kestrum/session/MediaSession.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/endpoint/MediaEndpoint.h"

namespace kestrum {

MediaEndpointOperationResult MediaSession::runEndpointOperationCommand(
    const std::vector<CullableRef>& refs, const MediaAssetSelection& selection, bool refreshAfterwards,
    bool removeAfterwards, bool includesOptimisticallyRemoved, const MediaActivityAction& action, std::stop_token stop)
{
    SessionLock lock(mutex_);
    const bool deletes =
        action.kind == MediaActivityAction::Kind::trash || action.kind == MediaActivityAction::Kind::permanentlyDelete;
    const auto source = deletes ? deletionSourceEndpoint(lock, refs, includesOptimisticallyRemoved) : endpoint_;
    const bool trashes = action.kind == MediaActivityAction::Kind::trash;
    auto built = makeEndpointOperationNodes(
        refs,
        [&](const CullableRef& ref) {
            return trashes ? MediaEndpointOperation::trash({ref}, selection)
                           : MediaEndpointOperation::permenentlyDelete({ref}, selection);
        },
        includesOptimisticallyRemoved, source);
    return runBuiltEndpointOperationCommand(lock, std::move(built), refs, refreshAfterwards, removeAfterwards, action,
                                            {}, {}, stop);
}

MediaEndpointOperationResult MediaSession::runEndpointOperationCommand(
    const std::vector<RenameRequest>& requests, bool refreshAfterwards, bool removeAfterwards,
    bool includesOptimisticallyRemoved, const MediaActivityAction& action, const MediaActivityProgressHandler& progress,
    const CullableCompletionHandler& itemCompleted, std::stop_token stop)
{
    SessionLock lock(mutex_);
    auto built = makeRenameNodes(requests, includesOptimisticallyRemoved);
    return runBuiltEndpointOperationCommand(lock, std::move(built), refsOf(requests), refreshAfterwards,
                                            removeAfterwards, action, progress, itemCompleted, stop);
}

MediaEndpointOperationResult MediaSession::runBuiltEndpointOperationCommand(
    SessionLock& lock, OperationNodes built, const std::vector<CullableRef>& refs, bool refreshAfterwards,
    bool removeAfterwards, const MediaActivityAction& action, const MediaActivityProgressHandler& progress,
    const CullableCompletionHandler& itemCompleted, std::stop_token stop)
{
    if (auto disconnected = unavailableEndpointResult(lock, refs, built.failures, action, stop))
        return std::move(*disconnected);

    auto result = preRunResult(built.failures);
    if (auto ran = runCommandGraph(lock, built.nodes, refs, built.failures, action, progress, itemCompleted, stop)) {
        result = std::move(*ran);
        followUpCommand(lock, result.succeeded, removeAfterwards, refreshAfterwards,
                        QStringLiteral("endpoint operation"), stop);
    }
    recordPreRunFailures(lock, action, refs, built.failures);
    return result;
}

MediaEndpointOperationResult MediaSession::runBatchTrash(const std::vector<CullableRef>& refs, bool refreshAfterwards,
                                                         bool removeAfterwards, bool includesOptimisticallyRemoved,
                                                         const MediaActivityAction& action,
                                                         const MediaAssetSelection& selection, std::stop_token stop)
{
    SessionLock lock(mutex_);
    std::unordered_set<CullableRef> known = loadedRefSnapshot();
    if (includesOptimisticallyRemoved) {
        for (const auto& [ref, item] : optimisticallyRemovedSnapshots_)
            known.insert(ref);
    }
    std::vector<CullableRef> found;
    std::vector<MediaEndpointOperationFailure> failures;
    for (const auto& ref : refs) {
        if (known.contains(ref))
            found.push_back(ref);
        else
            failures.push_back(MediaEndpointOperationFailure{ref, MediaEndpointOperationFailureReason::notFound()});
    }
    if (auto disconnected = unavailableEndpointResult(lock, refs, failures, action, stop))
        return std::move(*disconnected);
    if (found.empty())
        return preRunResult(failures);

    const auto startedAt = QDateTime::currentDateTimeUtc();
    MediaEndpointOperationResult endpointResult;
    {
        const Unlocked release(lock);
        endpointResult = endpoint_->perform(MediaEndpointOperation::trash(found, selection), stop);
    }

    const std::unordered_set<CullableRef> trashed(endpointResult.succeeded.begin(), endpointResult.succeeded.end());
    MediaEndpointOperationResult result;
    for (const auto& ref : refs) {
        if (trashed.contains(ref))
            result.succeeded.push_back(ref);
    }
    result.failed = failures;
    result.failed.insert(result.failed.end(), endpointResult.failed.begin(), endpointResult.failed.end());
    result.warnings = endpointResult.warnings;
    result.outputs = endpointResult.outputs;

    // Recorded while the trashed items are still known, with their names.
    recordOperationResult(lock, action, found, endpointResult, startedAt);
    followUpCommand(lock, result.succeeded, removeAfterwards, refreshAfterwards,
                    QStringLiteral("endpoint batch operation"), stop);
    recordPreRunFailures(lock, action, refs, failures);
    return result;
}

void MediaSession::followUpCommand(SessionLock& lock, const std::vector<CullableRef>& succeeded, bool removesSucceeded,
                                   bool reloads, const QString& commandKind, std::stop_token stop)
{
    if (succeeded.empty() || (!removesSucceeded && !reloads))
        return;
    try {
        if (removesSucceeded)
            removeCullables(lock, succeeded, stop);
        else
            reloadCullables(lock, MediaSessionUpdateSource::manualRefresh(), stop);
    } catch (const std::exception& error) {
        qCCritical(lcMediaSession).noquote() << QStringLiteral("Failed to refresh cullables after %1: %2")
                                                    .arg(commandKind, QString::fromUtf8(error.what()));
    }
}

} // namespace kestrum
