#pragma once

namespace vantrel {

// Registers IPTC edits for undo: no pending task and failure generation 0
// when new.
class IPTCUndoCoordinator {
public:
    virtual ~IPTCUndoCoordinator();

    unsigned long long failureGeneration() const { return failureGeneration_; }

private:
    unsigned long long failureGeneration_ = 0;
};

} // namespace vantrel
