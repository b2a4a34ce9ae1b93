// The scheduler: the log line and activity entry of finished operations.
#include "Kestrum/operations/MediaOperationSchedulerCore.h"

#include "Kestrum/core/EngineLoggers.h"

#include <algorithm>

namespace kestrum {

using namespace scheduler;

// MARK: - Activity and log

void MediaOperationScheduler::Core::logOperationFinished(const QUuid& runID, const MediaOperationNode& node,
                                                         const MediaOperationResult& result) const
{
    const bool isFailure = result.status().kind() == MediaOperationStatus::Kind::failed;
    if (isFailure ? !lcMediaOperations().isCriticalEnabled() : !lcMediaOperations().isInfoEnabled())
        return;
    qint64 created = 0, endpointOutputs = 0, changeSignals = 0;
    for (const auto& output : result.outputs()) {
        if (const auto* items = std::get_if<MediaOperationOutput::CreatedCullables>(&output.value))
            created += qint64(items->cullables.size());
        else if (const auto* outputs = std::get_if<MediaOperationOutput::EndpointOutputs>(&output.value))
            endpointOutputs += qint64(outputs->outputs.size());
        else if (const auto* signalList = std::get_if<MediaOperationOutput::EndpointChangeSignals>(&output.value))
            changeSignals += qint64(signalList->changeSignals.size());
    }
    qint64 succeeded = 0, failed = 0, warnings = 0, outputs = 0;
    for (const auto& report : result.endpointResults()) {
        succeeded += qint64(report.succeeded.size());
        failed += qint64(report.failed.size());
        warnings += qint64(report.warnings.size());
        outputs += qint64(report.outputs.size());
    }
    const auto& source = node.operation().subject().sourceEndpoint();
    const QString line =
        QStringLiteral("Operation ") + uuidText(result.operationID()) + QStringLiteral(" finished run=") +
        uuidText(runID) + QStringLiteral(" node=") + uuidText(node.id()) + QStringLiteral(" status=") +
        result.status().description() + QStringLiteral(" subject=") + log::privateValue(result.subject().rawValue) +
        QStringLiteral(" sourceEndpoint=") + (source ? source->id().rawValue : QString()) +
        QStringLiteral(" sourceKind=") + (source ? toString(source->kind()) : QString()) + QStringLiteral(" steps=") +
        node.operation().stepSummary() + QStringLiteral(" outputs=createdCullables:") + QString::number(created) +
        QStringLiteral(",endpointOutputs:") + QString::number(endpointOutputs) +
        QStringLiteral(",endpointChangeSignals:") + QString::number(changeSignals) +
        QStringLiteral(" endpointResults=succeeded:") + QString::number(succeeded) + QStringLiteral(",failed:") +
        QString::number(failed) + QStringLiteral(",warnings:") + QString::number(warnings) +
        QStringLiteral(",outputs:") + QString::number(outputs);
    if (isFailure)
        qCCritical(lcMediaOperations).noquote() << line;
    else
        qCInfo(lcMediaOperations).noquote() << line;
}

std::vector<MediaResourceSnapshot> MediaOperationScheduler::Core::sourceResources(const MediaOperation& operation)
{
    const auto& cullable = operation.subject().cullable();
    std::vector<MediaResourceSnapshot> sources;
    sources.reserve(cullable.assets.size());
    for (const auto& asset : cullable.assets)
        sources.push_back(MediaResourceSnapshot::fromAsset(asset, cullable.baseName));
    return sources;
}

MediaActivityEntry MediaOperationScheduler::Core::activityEntry(
    const MediaOperationResult& result, const MediaOperation& operation, std::vector<MediaResourceSnapshot> sources,
    const std::optional<QUuid>& groupID, const std::optional<MediaActivityAction>& action, const QDateTime& startedAt,
    const QDateTime& finishedAt) const
{
    std::vector<MediaActivityOutput> outputs;
    const auto add = [&outputs](MediaActivityOutput output) {
        if (std::find(outputs.begin(), outputs.end(), output) == outputs.end())
            outputs.push_back(std::move(output));
    };
    for (const auto& output : result.outputs()) {
        if (const auto* endpointOutputs = std::get_if<MediaOperationOutput::EndpointOutputs>(&output.value)) {
            for (const auto& o : endpointOutputs->outputs)
                add({o});
        }
    }
    for (const auto& warning : result.warnings())
        add({warning});
    for (const auto& report : result.endpointResults()) {
        for (const auto& failure : report.failed)
            add({failure});
        for (const auto& o : report.outputs)
            add({o});
    }

    const auto& cullable = operation.subject().cullable();
    const auto& endpoint = operation.subject().sourceEndpoint();
    std::optional<MediaLocationSnapshot> location;
    for (const auto& source : sources) {
        if (source.location) {
            location = source.location;
            break;
        }
    }
    if (!location && endpoint) {
        if (activitySourceLocation_ && activitySourceLocation_->endpointID == endpoint->id())
            location = activitySourceLocation_;
        else
            location = MediaLocationSnapshot{endpoint->id(), endpoint->kind(), std::nullopt, std::nullopt};
    }

    const auto& status = result.status();
    std::optional<QString> message;
    if (status.kind() == MediaOperationStatus::Kind::failed || status.kind() == MediaOperationStatus::Kind::skipped)
        message = status.message();

    return MediaActivityEntry{QUuid::createUuid(),
                              cullable.ref,
                              MediaResourceSnapshot{MediaResourceRef{cullable.ref}, cullable.baseName, location},
                              std::move(sources),
                              groupID,
                              action ? *action : operation.defaultActivityAction(),
                              result.activityStatus(),
                              startedAt,
                              finishedAt,
                              message,
                              std::move(outputs)};
}

} // namespace kestrum
