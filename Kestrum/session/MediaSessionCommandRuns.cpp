#include "Kestrum/session/MediaSession.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/operations/MediaOperationGraphValidationError.h"
#include "Kestrum/operations/MediaOperationResult.h"
#include "Kestrum/operations/MediaOperationScheduler.h"

#include <QUuid>

namespace kestrum {

std::optional<MediaEndpointOperationResult> MediaSession::runCommandGraph(
    SessionLock& lock, const std::vector<MediaOperationNode>& nodes, const std::vector<CullableRef>& refs,
    const std::vector<MediaEndpointOperationFailure>& failures, const MediaActivityAction& action,
    const MediaActivityProgressHandler& progress, const CullableCompletionHandler& itemCompleted, std::stop_token stop)
{
    if (nodes.empty())
        return std::nullopt;

    const QString title = action.runTitle();
    std::optional<MediaOperationGraph> graph;
    try {
        graph.emplace(nodes, std::vector<MediaOperationDependency>{});
    } catch (const MediaOperationGraphValidationError& error) {
        qCCritical(lcMediaOperations).noquote()
            << QStringLiteral("Failed to build scheduled command graph title=%1 nodes=%2: %3")
                   .arg(title)
                   .arg(qsizetype(nodes.size()))
                   .arg(error.message());
        return std::nullopt;
    }

    const auto registrations = registerOwnedMutations(nodes);
    const ScheduledMediaOperationRun run{QUuid::createUuid(), title, std::nullopt, action, std::move(*graph)};
    const auto forward = [&](const MediaOperationSchedulerUpdate& update) {
        forwardRunUpdate(update, progress, run, itemCompleted);
    };
    ScheduledMediaOperationRunResult runResult;
    {
        const Unlocked release(lock);
        runResult = operationScheduler_->run(run, forward, stop);
    }
    confirmOwnedMutations(registrations, runResult.operationResults);
    return mergeOperationResults(runResult.operationResults, refs, failures);
}

void MediaSession::forwardRunUpdate(const MediaOperationSchedulerUpdate& update,
                                    const MediaActivityProgressHandler& progress, const ScheduledMediaOperationRun& run,
                                    const CullableCompletionHandler& itemFinished)
{
    switch (update.kind()) {
    case MediaOperationSchedulerUpdate::Kind::runSubmitted:
    case MediaOperationSchedulerUpdate::Kind::runUpdated:
    case MediaOperationSchedulerUpdate::Kind::runFinished:
        if (progress && update.snapshot() && update.snapshot()->id == run.id)
            progress(update.snapshot()->progress);
        break;
    case MediaOperationSchedulerUpdate::Kind::operationStarted:
        break;
    case MediaOperationSchedulerUpdate::Kind::operationFinished:
        if (itemFinished && update.runID() == run.id && update.result())
            itemFinished(update.result()->subject());
        break;
    }
}

void MediaSession::failUnfinishedMetadataRefs(MediaEndpointOperationResult& result,
                                              const std::vector<CullableRef>& scheduledRefs)
{
    std::unordered_set<CullableRef> answered(result.succeeded.begin(), result.succeeded.end());
    for (const auto& failure : result.failed)
        answered.insert(failure.ref);
    for (const auto& ref : scheduledRefs) {
        if (answered.insert(ref).second) {
            result.failed.push_back(MediaEndpointOperationFailure{
                ref, MediaEndpointOperationFailureReason::unknown(QStringLiteral("Metadata run did not finish"))});
        }
    }
}

MediaEndpointOperationResult MediaSession::preRunResult(const std::vector<MediaEndpointOperationFailure>& failures)
{
    MediaEndpointOperationResult result;
    result.failed = failures;
    return result;
}

std::unordered_set<CullableRef> MediaSession::loadedRefSnapshot() const
{
    std::unordered_set<CullableRef> refs;
    refs.reserve(loadedCullables_.size());
    for (const auto& item : loadedCullables_)
        refs.insert(item.cullable.ref);
    return refs;
}

std::vector<CullableRef> MediaSession::nodeRefs(const std::vector<MediaOperationNode>& nodes)
{
    std::vector<CullableRef> refs;
    std::unordered_set<CullableRef> seen;
    for (const auto& node : nodes) {
        const auto& ref = node.operation().subject().cullable().ref;
        if (seen.insert(ref).second)
            refs.push_back(ref);
    }
    return refs;
}

void MediaSession::settleOwnedMutations(const OwnedMutationsByID& registrations,
                                        const std::vector<CullableRef>& succeededRefs,
                                        const std::vector<MediaEndpointOperationFailure>& failures)
{
    kestrum::settleOwnedMutations(ownedMutations_, ownedMutationOrder_, registrations, succeededRefs, failures);
}

} // namespace kestrum
