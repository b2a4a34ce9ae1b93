#pragma once

// Provisional form of an operation step: the cases of its context and the
// few payload fields that the scheduler reads. Stands in until the full step
// model with every payload record lands; it keeps to the names and case
// order that model uses.

#include "Kestrum/core/EnumNames.h"
#include "Kestrum/model/CreateCullableSourceFileOperation.h"
#include "Kestrum/model/MediaEndpointOperation.h"

#include <memory>
#include <optional>
#include <variant>

namespace kestrum {

class MediaEndpoint;

// What a step does to media, without its parameters. Printed by its case
// name exactly.
KESTRUM_ENUM(MediaOperationStepKind, createCullable, updateMetadata, updateEXIF, setFinderLabel, setUserImmutable,
             rename, trash, permanentlyDelete, addToContainer, removeFromContainer, workflowMaterialize,
             workflowExtractEmbeddedJPEG, workflowConvertRawToDNG, workflowRenderProcessedImage, workflowApplyEXIF,
             workflowApplyIPTC, workflowStripMetadata, workflowCleanup)

// How an ingest treats RAW files (provisional: only what tells the actions apart).
struct IngestRAWProcessing {
    enum class Kind { convert, embeddedJPEG };
    enum class Format { jpeg, heif };
    Kind kind = Kind::embeddedJPEG;
    Format format = Format::jpeg; // the encoding of `convert`
};

struct CreateCullableStepContext {
    std::shared_ptr<MediaEndpoint> destinationEndpoint;
    std::optional<IngestRAWProcessing> rawProcessing;
};
struct UpdateMetadataStepContext {};
struct UpdateEXIFStepContext {};
struct EndpointOperationStepContext {
    MediaEndpointOperation operation;
    MediaOperationStepKind kind() const;
};
struct WorkflowMaterializeStepContext {};
struct WorkflowConvertRawToDNGStepContext {};
struct WorkflowRenderProcessedImageStepContext {};
struct WorkflowApplyEXIFStepContext {};
struct WorkflowApplyIPTCStepContext {};
struct WorkflowStripMetadataStepContext {};
struct WorkflowCreateCullableStepContext {
    std::shared_ptr<MediaEndpoint> destinationEndpoint;
    CreateCullableSourceFileOperation sourceFileOperation = CreateCullableSourceFileOperation::copy;
};

// What a step does, with its parameters; the case order is fixed.
struct MediaOperationStepContext {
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
    struct WorkflowExtractEmbeddedJPEG {};
    struct WorkflowCleanup {};

    std::variant<CreateCullableStepContext, UpdateMetadataStepContext, UpdateEXIFStepContext,
                 EndpointOperationStepContext, WorkflowMaterializeStepContext, WorkflowConvertRawToDNGStepContext,
                 WorkflowRenderProcessedImageStepContext, WorkflowApplyEXIFStepContext, WorkflowApplyIPTCStepContext,
                 WorkflowStripMetadataStepContext, WorkflowCreateCullableStepContext, WorkflowExtractEmbeddedJPEG,
                 WorkflowCleanup>
        value;

    Case contextCase() const { return static_cast<Case>(value.index()); }
    MediaOperationStepKind kind() const;
};

// One step of an operation: its context, read only.
class MediaOperationStep {
public:
    explicit MediaOperationStep(MediaOperationStepContext context) : context_(std::move(context)) {}

    const MediaOperationStepContext& context() const { return context_; }
    MediaOperationStepKind kind() const { return context_.kind(); }

private:
    MediaOperationStepContext context_;
};

inline MediaOperationStepKind EndpointOperationStepContext::kind() const
{
    using K = MediaEndpointOperation::Kind;
    switch (operation.kind()) {
    case K::trash:
        return MediaOperationStepKind::trash;
    case K::permenentlyDelete:
        return MediaOperationStepKind::permanentlyDelete;
    case K::rename:
        return MediaOperationStepKind::rename;
    case K::updateMetadata:
        return MediaOperationStepKind::updateMetadata;
    case K::setFinderLabel:
        return MediaOperationStepKind::setFinderLabel;
    case K::setUserImmutable:
        return MediaOperationStepKind::setUserImmutable;
    case K::addToContainer:
        return MediaOperationStepKind::addToContainer;
    case K::removeFromContainer:
        return MediaOperationStepKind::removeFromContainer;
    }
    return MediaOperationStepKind::updateMetadata;
}

inline MediaOperationStepKind MediaOperationStepContext::kind() const
{
    using C = Case;
    switch (contextCase()) {
    case C::createCullable:
    case C::workflowCreateCullable:
        return MediaOperationStepKind::createCullable;
    case C::updateMetadata:
        return MediaOperationStepKind::updateMetadata;
    case C::updateEXIF:
        return MediaOperationStepKind::updateEXIF;
    case C::endpointOperation:
        return std::get<EndpointOperationStepContext>(value).kind();
    case C::workflowMaterialize:
        return MediaOperationStepKind::workflowMaterialize;
    case C::workflowConvertRawToDNG:
        return MediaOperationStepKind::workflowConvertRawToDNG;
    case C::workflowRenderProcessedImage:
        return MediaOperationStepKind::workflowRenderProcessedImage;
    case C::workflowApplyEXIF:
        return MediaOperationStepKind::workflowApplyEXIF;
    case C::workflowApplyIPTC:
        return MediaOperationStepKind::workflowApplyIPTC;
    case C::workflowStripMetadata:
        return MediaOperationStepKind::workflowStripMetadata;
    case C::workflowExtractEmbeddedJPEG:
        return MediaOperationStepKind::workflowExtractEmbeddedJPEG;
    case C::workflowCleanup:
        return MediaOperationStepKind::workflowCleanup;
    }
    return MediaOperationStepKind::workflowCleanup;
}

} // namespace kestrum
