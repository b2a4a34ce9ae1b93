#include "Kestrum/session/MediaSession.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/endpoint/MediaEndpoint.h"

namespace kestrum {

MediaEndpointOperationResult
MediaSession::runEndpointOperationCommand(const std::vector<CullableRef>& refs, const MediaAssetSelection& selection,
                                          bool refreshAfterwards, bool removeAfterwards, bool includeRemovedSnapshots,
                                          const MediaActivityAction& action, std::stop_token stop)
{
    SessionLock lock(mutex_);
    const bool deletes =
        action.kind == MediaActivityAction::Kind::trash || action.kind == MediaActivityAction::Kind::permanentlyDelete;
    const auto source = deletes ? deletionSourceEndpoint(lock, refs, includeRemovedSnapshots) : endpoint_;
    const bool trashes = action.kind == MediaActivityAction::Kind::trash;
    auto built = makeOperationNodes(
        refs, includeRemovedSnapshots,
        [&](const CullableRef& ref) {
            return trashes ? MediaEndpointOperation::trash({ref}, selection)
                           : MediaEndpointOperation::permenentlyDelete({ref}, selection);
        },
        source);
    return runBuiltEndpointOperationCommand(lock, std::move(built), refs, refreshAfterwards, removeAfterwards, action,
                                            {}, {}, stop);
}

MediaEndpointOperationResult MediaSession::runEndpointOperationCommand(
    const std::vector<RenameRequest>& requests, bool refreshAfterwards, bool removeAfterwards,
    bool includeRemovedSnapshots, const MediaActivityAction& action, const MediaActivityProgressHandler& progress,
    const CullableCompletionHandler& itemCompleted, std::stop_token stop)
{
    SessionLock lock(mutex_);
    auto built = makeOperationNodes(requests, includeRemovedSnapshots);
    std::vector<CullableRef> refs;
    refs.reserve(requests.size());
    for (const auto& request : requests)
        refs.push_back(request.ref);
    return runBuiltEndpointOperationCommand(lock, std::move(built), refs, refreshAfterwards, removeAfterwards, action,
                                            progress, itemCompleted, stop);
}

MediaEndpointOperationResult MediaSession::runBuiltEndpointOperationCommand(
    SessionLock& lock, OperationNodes built, const std::vector<CullableRef>& refs, bool refreshAfterwards,
    bool removeAfterwards, const MediaActivityAction& action, const MediaActivityProgressHandler& progress,
    const CullableCompletionHandler& itemCompleted, std::stop_token stop)
{
    if (auto disconnected = resultIfEndpointDisconnected(lock, refs, built.failures, action, stop))
        return std::move(*disconnected);

    auto result = preRunResult(built.failures);
    if (auto ran = runCommandGraph(lock, built.nodes, refs, built.failures, action, progress, itemCompleted, stop)) {
        result = std::move(*ran);
        if (removeAfterwards && !result.succeeded.empty()) {
            try {
                removeLoadedCullables(lock, result.succeeded, stop);
            } catch (const std::exception& error) {
                qCCritical(lcMediaSession).noquote()
                    << QStringLiteral("Failed to refresh cullables after endpoint operation: %1")
                           .arg(QString::fromUtf8(error.what()));
            }
        } else if (refreshAfterwards && !result.succeeded.empty()) {
            try {
                performFullRefresh(lock, std::nullopt, stop);
            } catch (const std::exception& error) {
                qCCritical(lcMediaSession).noquote()
                    << QStringLiteral("Failed to refresh cullables after endpoint operation: %1")
                           .arg(QString::fromUtf8(error.what()));
            }
        }
    }
    recordPlanningFailures(lock, action, refs, built.failures);
    return result;
}

MediaEndpointOperationResult MediaSession::runBatchTrash(const std::vector<CullableRef>& refs, bool refreshAfterwards,
                                                         bool removeAfterwards, bool includeRemovedSnapshots,
                                                         const MediaActivityAction& action,
                                                         const MediaAssetSelection& selection, std::stop_token stop)
{
    SessionLock lock(mutex_);
    std::unordered_set<CullableRef> known = loadedRefSnapshot();
    if (includeRemovedSnapshots) {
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
    if (auto disconnected = resultIfEndpointDisconnected(lock, refs, failures, action, stop))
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

    if (removeAfterwards && !result.succeeded.empty()) {
        try {
            removeLoadedCullables(lock, result.succeeded, stop);
        } catch (const std::exception& error) {
            qCCritical(lcMediaSession).noquote()
                << QStringLiteral("Failed to refresh cullables after endpoint batch operation: %1")
                       .arg(QString::fromUtf8(error.what()));
        }
    } else if (refreshAfterwards && !result.succeeded.empty()) {
        try {
            performFullRefresh(lock, std::nullopt, stop);
        } catch (const std::exception& error) {
            qCCritical(lcMediaSession).noquote()
                << QStringLiteral("Failed to refresh cullables after endpoint batch operation: %1")
                       .arg(QString::fromUtf8(error.what()));
        }
    }
    recordOperationActivity(lock, action, found, endpointResult, startedAt);
    recordPlanningFailures(lock, action, refs, failures);
    return result;
}

} // namespace kestrum
