#include "Kestrum/operations/MediaOperationGraphValidationError.h"

namespace kestrum {

QString MediaOperationGraphValidationError::message() const
{
    switch (kind) {
    case Kind::duplicateNodeID:
        return QStringLiteral("duplicateNodeID");
    case Kind::missingDependencyNode:
        return QStringLiteral("missingDependencyNode");
    case Kind::cycleDetected:
        return QStringLiteral("cycleDetected");
    }
    return {};
}

} // namespace kestrum
