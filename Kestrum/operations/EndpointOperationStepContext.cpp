#include "Kestrum/operations/EndpointOperationStepContext.h"

namespace kestrum {

MediaOperationStepKind EndpointOperationStepContext::kind() const
{
    using Kind = MediaEndpointOperation::Kind;
    switch (operation_.kind()) {
    case Kind::trash:
        return MediaOperationStepKind::trash;
    case Kind::permenentlyDelete:
        return MediaOperationStepKind::permanentlyDelete;
    case Kind::rename:
        return MediaOperationStepKind::rename;
    case Kind::updateMetadata:
        return MediaOperationStepKind::updateMetadata;
    case Kind::setFinderLabel:
        return MediaOperationStepKind::setFinderLabel;
    case Kind::setUserImmutable:
        return MediaOperationStepKind::setUserImmutable;
    case Kind::addToContainer:
        return MediaOperationStepKind::addToContainer;
    case Kind::removeFromContainer:
        break;
    }
    return MediaOperationStepKind::removeFromContainer;
}

} // namespace kestrum
