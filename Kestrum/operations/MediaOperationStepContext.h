#pragma once

#include "Kestrum/operations/MediaOperationStepKind.h"

#include <memory>
#include <variant>

namespace kestrum {

class CreateCullableStepContext;
class UpdateMetadataStepContext;
class UpdateEXIFStepContext;
class EndpointOperationStepContext;
class WorkflowMaterializeStepContext;
class WorkflowConvertRawToDNGStepContext;
class WorkflowRenderProcessedImageStepContext;
class WorkflowApplyEXIFStepContext;
class WorkflowApplyIPTCStepContext;
class WorkflowStripMetadataStepContext;
class WorkflowCreateCullableStepContext;

// What one step of an operation does, with every parameter it needs: one of
// thirteen cases, eleven with a payload record and two without.
//
// The payload records are immutable, so a context shares its record with
// its copies; a copy behaves exactly as an independent value. Contexts are
// never compared, hashed or stored.
class MediaOperationStepContext {
public:
    // The cases, in declaration order.
    enum class Case {
        createCullable,
        updateMetadata,
        updateEXIF,
        endpointOperation,
        workflowMaterialize,
        workflowConvertRawToDNG,
        workflowRenderProcessedImage,
        workflowApplyEXIF,
        workflowApplyIPTC,
        workflowStripMetadata,
        workflowCreateCullable,
        workflowExtractEmbeddedJPEG,
        workflowCleanup
    };

    static MediaOperationStepContext createCullable(CreateCullableStepContext context);
    static MediaOperationStepContext updateMetadata(UpdateMetadataStepContext context);
    static MediaOperationStepContext updateEXIF(UpdateEXIFStepContext context);
    static MediaOperationStepContext endpointOperation(EndpointOperationStepContext context);
    static MediaOperationStepContext workflowMaterialize(WorkflowMaterializeStepContext context);
    static MediaOperationStepContext workflowConvertRawToDNG(WorkflowConvertRawToDNGStepContext context);
    static MediaOperationStepContext workflowRenderProcessedImage(WorkflowRenderProcessedImageStepContext context);
    static MediaOperationStepContext workflowApplyEXIF(WorkflowApplyEXIFStepContext context);
    static MediaOperationStepContext workflowApplyIPTC(WorkflowApplyIPTCStepContext context);
    static MediaOperationStepContext workflowStripMetadata(WorkflowStripMetadataStepContext context);
    static MediaOperationStepContext workflowCreateCullable(WorkflowCreateCullableStepContext context);
    static MediaOperationStepContext workflowExtractEmbeddedJPEG();
    static MediaOperationStepContext workflowCleanup();

    Case caseOf() const { return static_cast<Case>(value_.index()); }

    // The payload when the context is of the case that carries `Context`,
    // else null:  if (auto* create = context.as<CreateCullableStepContext>()) …
    template <typename Context> const Context* as() const
    {
        const auto* held = std::get_if<std::shared_ptr<const Context>>(&value_);
        return held ? held->get() : nullptr;
    }

    // What the step does to media. Two cases can give the same kind:
    // `workflowCreateCullable` gives `createCullable`, and an endpoint
    // operation gives the kind of its operation's case (`updateMetadata`
    // for a metadata update).
    MediaOperationStepKind kind() const;

private:
    struct WorkflowExtractEmbeddedJPEG {};
    struct WorkflowCleanup {};

    using Value = std::variant<
        std::shared_ptr<const CreateCullableStepContext>, std::shared_ptr<const UpdateMetadataStepContext>,
        std::shared_ptr<const UpdateEXIFStepContext>, std::shared_ptr<const EndpointOperationStepContext>,
        std::shared_ptr<const WorkflowMaterializeStepContext>,
        std::shared_ptr<const WorkflowConvertRawToDNGStepContext>,
        std::shared_ptr<const WorkflowRenderProcessedImageStepContext>,
        std::shared_ptr<const WorkflowApplyEXIFStepContext>, std::shared_ptr<const WorkflowApplyIPTCStepContext>,
        std::shared_ptr<const WorkflowStripMetadataStepContext>,
        std::shared_ptr<const WorkflowCreateCullableStepContext>, WorkflowExtractEmbeddedJPEG, WorkflowCleanup>;

    explicit MediaOperationStepContext(Value value) : value_(std::move(value)) {}

    Value value_;
};

} // namespace kestrum
