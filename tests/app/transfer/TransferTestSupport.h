#pragma once

// A transfer coordinator whose run building and scheduling are scripted:
// it builds real operations (materialise and delivery steps, which the
// collision preflight reads) and "runs" them by moving or copying the
// items' files on disk, with a scripted outcome per item base name.

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/operations/MediaOperationNode.h"
#include "Kestrum/operations/MediaOperationResult.h"
#include "Kestrum/operations/MediaOperationSchedulerUpdate.h"
#include "Kestrum/operations/WorkflowCreateCullableStepContext.h"
#include "Kestrum/operations/WorkflowMaterializeStepContext.h"
#include "app/transfer/CullableTransferCoordinator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <stdexcept>

namespace vantrel::test {

class ScriptedTransferCoordinator final : public CullableTransferCoordinator {
public:
    using CullableTransferCoordinator::CullableTransferCoordinator;

    struct Build {
        WorkflowPlan plan;
        RunInputs inputs;
    };

    kestrum::ScheduledMediaOperationRun makeScheduledRun(const QUuid& runID, const WorkflowPlan& plan,
                                                         const RunInputs& inputs) const override
    {
        builds.push_back({plan, inputs});
        if (buildFailure)
            throw std::runtime_error(buildFailure->toStdString());
        std::vector<kestrum::MediaOperationNode> nodes;
        for (const auto& cullable : inputs.cullables) {
            std::vector<kestrum::MediaOperationStep> steps;
            steps.emplace_back(
                kestrum::MediaOperationStepContext::workflowMaterialize(kestrum::WorkflowMaterializeStepContext(
                    nullptr, plan.fileTypeFilter, plan.mediaAssetSelection, plan.photoVersionFilter,
                    plan.transferOptions.includeXmpSidecars, plan.transferOptions.extensionCase,
                    kestrum::WorkflowOutputRole::standard, std::nullopt)));
            steps.emplace_back(
                kestrum::MediaOperationStepContext::workflowCreateCullable(kestrum::WorkflowCreateCullableStepContext(
                    inputs.destinationEndpoint, plan.destination, plan.filenameTemplate, std::nullopt, std::nullopt,
                    std::nullopt, std::nullopt, std::nullopt, plan.sequence, 0, qint64(inputs.cullables.size()),
                    plan.sessionVariables, {}, plan.codeReplacementDelimiter, plan.transferOptions.collisionPolicy,
                    plan.transferOptions.extensionCase, plan.transferOptions.xmpWritePolicy,
                    plan.transferOptions.includeSourceMetadata, std::nullopt,
                    plan.operation == kestrum::WorkflowTransferOperation::move
                        ? kestrum::CreateCullableSourceFileOperation::move
                        : kestrum::CreateCullableSourceFileOperation::copy,
                    std::nullopt, {})));
            nodes.emplace_back(
                QUuid::createUuid(),
                kestrum::MediaOperation(QUuid::createUuid(),
                                        kestrum::MediaOperationSubject(inputs.sourceEndpoint, cullable, std::nullopt),
                                        std::move(steps)));
        }
        return {runID, plan.name, std::nullopt, std::nullopt, kestrum::MediaOperationGraph(std::move(nodes), {})};
    }

    kestrum::ScheduledMediaOperationRunResult
    runScheduled(const kestrum::ScheduledMediaOperationRun& run,
                 const std::function<void(const kestrum::MediaOperationSchedulerUpdate&)>& onUpdate,
                 std::stop_token) override
    {
        ++runCount;
        lastRun = run;
        kestrum::ScheduledMediaOperationRunSnapshot snapshot;
        snapshot.id = run.id;
        snapshot.title = run.title;
        snapshot.progress.totalUnitCount = qint64(run.graph.nodes().size());
        if (onUpdate)
            onUpdate(kestrum::MediaOperationSchedulerUpdate::runSubmitted(snapshot));
        kestrum::ScheduledMediaOperationRunResult result{snapshot, {}};
        for (const auto& node : run.graph.nodes()) {
            const auto& operation = node.operation();
            const auto& cullable = operation.subject().cullable();
            const auto outcome =
                outcomes.value(cullable.baseName.value_or(QString()), kestrum::MediaOperationStatus::success());
            if (outcome.kind() == kestrum::MediaOperationStatus::Kind::success)
                deliver(operation);
            result.operationResults.push_back(
                kestrum::MediaOperationResult::settled(operation.id(), cullable.ref, outcome, false));
        }
        return result;
    }

    // Moves or copies the item's files the delivery step names into its
    // destination folder.
    static void deliver(const kestrum::MediaOperation& operation)
    {
        for (const auto& step : operation.steps()) {
            const auto* create = step.context().as<kestrum::WorkflowCreateCullableStepContext>();
            if (!create || !create->destination())
                continue;
            const QString folder = QUrl(create->destination()->rawValue).toLocalFile();
            for (const auto& asset : operation.subject().cullable().assets) {
                const QString source = QUrl(asset.ref.rawValue).toLocalFile();
                const QString target = folder + u'/' + QFileInfo(source).fileName();
                if (create->sourceFileOperation() == kestrum::CreateCullableSourceFileOperation::move)
                    QFile::rename(source, target);
                else
                    QFile::copy(source, target);
            }
        }
    }

    mutable std::vector<Build> builds;
    std::optional<QString> buildFailure;
    QHash<QString, kestrum::MediaOperationStatus> outcomes;
    int runCount = 0;
    std::optional<kestrum::ScheduledMediaOperationRun> lastRun;
};

} // namespace vantrel::test
