#include "Kestrum/operations/MediaOperationStepReading.h"

#include "Kestrum/activity/MediaActivityAction.h"
#include "Kestrum/operations/CreateCullableStepContext.h"
#include "Kestrum/operations/EndpointOperationStepContext.h"
#include "Kestrum/operations/MediaOperationStep.h"
#include "Kestrum/operations/WorkflowCreateCullableStepContext.h"

namespace kestrum {

using Case = MediaOperationStepContext::Case;

std::shared_ptr<MediaEndpoint> createStepDestinationEndpoint(const MediaOperationStep& step)
{
    if (const auto* create = step.context().as<CreateCullableStepContext>())
        return create->destinationEndpoint();
    if (const auto* deliver = step.context().as<WorkflowCreateCullableStepContext>())
        return deliver->destinationEndpoint();
    return nullptr;
}

bool mutatesSubjectItem(const MediaOperationStep& step)
{
    const auto& context = step.context();
    switch (context.caseOf()) {
    case Case::updateMetadata:
    case Case::updateEXIF:
    case Case::endpointOperation:
        return true;
    case Case::workflowCreateCullable:
        return context.as<WorkflowCreateCullableStepContext>()->sourceFileOperation() ==
               CreateCullableSourceFileOperation::move;
    default:
        return false;
    }
}

bool removesSubjectItem(const MediaOperationStep& step)
{
    const auto* endpointStep = step.context().as<EndpointOperationStepContext>();
    if (!endpointStep)
        return false;
    const auto kind = endpointStep->operation().kind();
    return kind == MediaEndpointOperation::Kind::trash || kind == MediaEndpointOperation::Kind::permenentlyDelete;
}

std::optional<MediaActivityAction> createStepActivityAction(const MediaOperationStep& step, bool operationRemovesSource)
{
    using A = MediaActivityAction::Kind;
    if (const auto* deliver = step.context().as<WorkflowCreateCullableStepContext>()) {
        const bool moves = deliver->sourceFileOperation() == CreateCullableSourceFileOperation::move;
        return MediaActivityAction::of(moves || operationRemovesSource ? A::move : A::copy);
    }
    if (const auto* create = step.context().as<CreateCullableStepContext>()) {
        const auto& rawProcessing = create->rawProcessing();
        if (!rawProcessing)
            return MediaActivityAction::of(A::copy);
        const auto* convert = std::get_if<IngestRAWProcessing::Convert>(&rawProcessing->value);
        if (!convert)
            return MediaActivityAction::of(A::extractEmbeddedJPEG);
        return MediaActivityAction::of(convert->encoding.format == ProcessedImageFormat::heif ? A::convertRAWToHEIF
                                                                                              : A::convertRAWToJPEG);
    }
    return std::nullopt;
}

std::optional<MediaActivityAction> editStepActivityAction(const MediaOperationStep& step)
{
    using A = MediaActivityAction::Kind;
    const auto& context = step.context();
    switch (context.caseOf()) {
    case Case::updateMetadata:
        return MediaActivityAction::of(A::updateXMP);
    case Case::updateEXIF:
        return MediaActivityAction::of(A::updateEXIF);
    case Case::endpointOperation:
        break;
    default:
        return std::nullopt;
    }
    const auto& operation = context.as<EndpointOperationStepContext>()->operation();
    using O = MediaEndpointOperation;
    switch (operation.kind()) {
    case O::Kind::trash:
        return MediaActivityAction::of(A::trash);
    case O::Kind::permenentlyDelete:
        return MediaActivityAction::of(A::permanentlyDelete);
    case O::Kind::rename:
        return MediaActivityAction::of(A::rename);
    case O::Kind::updateMetadata:
        return MediaActivityAction::of(A::updateXMP);
    case O::Kind::setFinderLabel:
        return MediaActivityAction::finderLabel(std::get<O::SetFinderLabel>(operation.value).label);
    case O::Kind::setUserImmutable:
        return MediaActivityAction::userImmutable(std::get<O::SetUserImmutable>(operation.value).isUserImmutable);
    case O::Kind::addToContainer:
        return MediaActivityAction::of(A::addToContainer);
    case O::Kind::removeFromContainer:
        return MediaActivityAction::of(A::removeFromContainer);
    }
    return std::nullopt;
}

} // namespace kestrum
