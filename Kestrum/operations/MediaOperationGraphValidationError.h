#pragma once

#include "Kestrum/core/Error.h"

namespace kestrum {

// Why a list of nodes and dependencies is not a graph the scheduler can run.
class MediaOperationGraphValidationError : public Error {
public:
    enum class Kind { duplicateNodeID, missingDependencyNode, cycleDetected };

    explicit MediaOperationGraphValidationError(Kind kind) : kind(kind) {}

    // The case name; the error has no text for users.
    QString message() const override;

    Kind kind;
};

} // namespace kestrum
