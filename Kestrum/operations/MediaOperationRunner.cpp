#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/Error.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/MediaOperationResult.h"
#include "Kestrum/operations/MediaOperationStep.h"
#include "Kestrum/operations/WorkflowFileSteps.h"
#include "Kestrum/operations/WorkflowGraphSourceState.h"
#include "Kestrum/workflow/WorkflowOperationState.h"
#include "Kestrum/workflow/WorkflowProcessingServices.h"

#include <exception>
#include <utility>

namespace kestrum {

namespace {

using StepExecutionResult = MediaOperationRunner::StepExecutionResult;

// Runs the materialised item's release once and forgets the item, so that no
// later exit runs it again.
void releaseMaterialized(WorkflowOperationState& state)
{
    if (!state.materialized)
        return;
    auto cleanup = std::move(state.materialized->cleanup);
    state.materialized.reset();
    MediaOperationRunner::releaseLocalFiles(cleanup);
}

} // namespace

void MediaOperationRunner::releaseLocalFiles(const std::function<void()>& cleanup)
{
    if (!cleanup)
        return;
    try {
        cleanup();
    } catch (const std::exception& error) {
        qCWarning(lcMediaOperations) << "Releasing local files failed:" << error.what();
    } catch (...) {
        qCWarning(lcMediaOperations) << "Releasing local files failed";
    }
}

StepExecutionResult MediaOperationRunner::executeStep(const MediaOperationStep& step, const MediaOperation& operation,
                                                      WorkflowOperationState& state,
                                                      const IsRunCancelled& isRunCancelled, std::stop_token stop)
{
    using Case = MediaOperationStepContext::Case;
    const auto& services = WorkflowProcessingServices::standard();
    const auto& context = step.context();
    switch (context.caseOf()) {
    case Case::createCullable:
        return executeCreateCullable(*context.as<CreateCullableStepContext>(), operation, isRunCancelled, stop);
    case Case::updateMetadata:
        return executeUpdateMetadata(*context.as<UpdateMetadataStepContext>(), operation, stop);
    case Case::updateEXIF:
        return executeUpdateEXIF(*context.as<UpdateEXIFStepContext>(), operation, stop);
    case Case::endpointOperation:
        return executeEndpointOperation(*context.as<EndpointOperationStepContext>(), operation, stop);
    case Case::workflowMaterialize:
        return WorkflowFileSteps::materialize(*context.as<WorkflowMaterializeStepContext>(), operation, state,
                                              isRunCancelled, stop);
    case Case::workflowConvertRawToDNG:
        return WorkflowFileSteps::convertRawToDNG(*context.as<WorkflowConvertRawToDNGStepContext>(), state, stop,
                                                  services);
    case Case::workflowRenderProcessedImage:
        return WorkflowFileSteps::renderProcessedImage(*context.as<WorkflowRenderProcessedImageStepContext>(),
                                                       operation, state, stop, services);
    case Case::workflowApplyEXIF:
        return WorkflowFileSteps::applyEXIF(*context.as<WorkflowApplyEXIFStepContext>(), state, stop, services);
    case Case::workflowApplyIPTC:
        return WorkflowFileSteps::applyIPTC(*context.as<WorkflowApplyIPTCStepContext>(), operation, state, stop,
                                            services);
    case Case::workflowStripMetadata:
        return WorkflowFileSteps::stripMetadata(*context.as<WorkflowStripMetadataStepContext>(), operation, state, stop,
                                                services);
    case Case::workflowCreateCullable:
        return executeWorkflowCreateCullable(*context.as<WorkflowCreateCullableStepContext>(), operation, state,
                                             isRunCancelled, stop);
    case Case::workflowExtractEmbeddedJPEG:
        return WorkflowFileSteps::extractEmbeddedJPEG(operation, state, stop, services);
    case Case::workflowCleanup:
        return executeWorkflowCleanup(state);
    }
    return StepExecutionResult::failed(QStringLiteral("Unsupported operation step."), false);
}

namespace {

// Handlers report problems through their status; an exception escaping one
// is a fault in it, and must still end the operation as a failure rather
// than take the worker down.
StepExecutionResult executeGuarded(const MediaOperationRunner::StepHandler& handleStep, const MediaOperationStep& step,
                                   const MediaOperation& operation, WorkflowOperationState& state,
                                   const MediaOperationRunner::IsRunCancelled& isRunCancelled,
                                   const std::stop_token& stop)
{
    try {
        return handleStep(step, operation, state, isRunCancelled, stop);
    } catch (const Error& error) {
        qCWarning(lcMediaOperations) << "A step handler threw:" << error.what();
        return StepExecutionResult::failed(error.message(), false);
    } catch (const std::exception& error) {
        qCWarning(lcMediaOperations) << "A step handler threw:" << error.what();
        return StepExecutionResult::failed(QString::fromUtf8(error.what()), false);
    } catch (...) {
        qCWarning(lcMediaOperations) << "A step handler threw an unknown exception";
        return StepExecutionResult::failed(QString(), false);
    }
}

} // namespace

bool MediaOperationRunner::isCancelled(const IsRunCancelled& isRunCancelled, const std::stop_token& stop)
{
    if (stop.stop_requested())
        return true;
    return isRunCancelled && isRunCancelled();
}

MediaOperationResult MediaOperationRunner::execute(const MediaOperation& operation,
                                                   const IsRunCancelled& isRunCancelled, std::stop_token stop)
{
    return execute(operation, isRunCancelled, std::move(stop), &MediaOperationRunner::executeStep);
}

MediaOperationExecute MediaOperationRunner::schedulerExecute()
{
    return [](const MediaOperation& operation, const std::function<bool()>& isRunCancelled, std::stop_token stop) {
        return execute(operation, isRunCancelled, std::move(stop));
    };
}

MediaOperationResult MediaOperationRunner::execute(const MediaOperation& input, const IsRunCancelled& isRunCancelled,
                                                   std::stop_token stop, const StepHandler& handleStep)
{
    const MediaOperation operation = input.resolvingWorkflowGraphSource();
    const auto state = WorkflowOperationState::seeded(operation.subject().details());

    std::vector<MediaOperationOutput> outputs;
    std::vector<MediaEndpointOperationResult> endpointResults;
    std::vector<MediaEndpointOperationWarning> warnings;
    std::optional<QString> rememberedFingerprint;

    const auto& steps = operation.steps();
    for (std::size_t index = 0; index < steps.size(); ++index) {
        if (isCancelled(isRunCancelled, stop)) {
            // Files made locally for this operation must not outlive it, even
            // when it stops between steps.
            releaseMaterialized(*state);
            return MediaOperationResult(
                QUuid::createUuid(), operation.id(), input.subject().cullable().ref, MediaOperationStatus::cancelled(),
                std::move(outputs), std::move(endpointResults), std::move(warnings), true, std::nullopt, std::nullopt);
        }

        const auto& step = steps[index];
        StepExecutionResult stepResult = executeGuarded(handleStep, step, operation, *state, isRunCancelled, stop);

        outputs.insert(outputs.end(), std::make_move_iterator(stepResult.outputs.begin()),
                       std::make_move_iterator(stepResult.outputs.end()));
        if (input.workflowGraphSourceState() && stepResult.status.kind() == MediaOperationStatus::Kind::success)
            input.workflowGraphSourceState()->recordStepResult(step, input.workflowGraphOriginalRef(),
                                                               operation.subject(), stepResult.endpointResults);
        endpointResults.insert(endpointResults.end(), stepResult.endpointResults.begin(),
                               stepResult.endpointResults.end());
        warnings.insert(warnings.end(), std::make_move_iterator(stepResult.warnings.begin()),
                        std::make_move_iterator(stepResult.warnings.end()));
        if (stepResult.sourceFingerprint)
            rememberedFingerprint = stepResult.sourceFingerprint;

        if (stepResult.status.kind() != MediaOperationStatus::Kind::success) {
            releaseMaterialized(*state);
            return MediaOperationResult(QUuid::createUuid(), operation.id(), input.workflowGraphOriginalRef(),
                                        std::move(stepResult.status), std::move(outputs), std::move(endpointResults),
                                        std::move(warnings), stepResult.allowsAutomaticRetry,
                                        std::move(stepResult.sourceFingerprint), std::move(stepResult.interruption));
        }
    }

    releaseMaterialized(*state);
    return MediaOperationResult(QUuid::createUuid(), operation.id(), input.workflowGraphOriginalRef(),
                                MediaOperationStatus::success(), std::move(outputs), std::move(endpointResults),
                                std::move(warnings), true, std::move(rememberedFingerprint), std::nullopt);
}

StepExecutionResult MediaOperationRunner::executeWorkflowCleanup(WorkflowOperationState& state)
{
    releaseMaterialized(state);
    return StepExecutionResult::success();
}

} // namespace kestrum
