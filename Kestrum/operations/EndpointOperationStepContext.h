#pragma once

#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/operations/MediaOperationStepKind.h"

namespace kestrum {

// One operation the subject's source performs (Trash, deletion, rename,
// metadata update, label, lock, container membership). Its operation names
// exactly one item: the operation's subject.
class EndpointOperationStepContext {
public:
    explicit EndpointOperationStepContext(MediaEndpointOperation operation) : operation_(std::move(operation)) {}

    const MediaEndpointOperation& operation() const { return operation_; }

    // From the case of the operation alone; `permenentlyDelete` gives
    // `permanentlyDelete`.
    MediaOperationStepKind kind() const;

private:
    MediaEndpointOperation operation_;
};

} // namespace kestrum
