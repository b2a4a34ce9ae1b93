#pragma once

#include <memory>

namespace kestrum {
class MediaOperationScheduler;
}

namespace vantrel {

// Copies and moves selected items, through a scheduler of its own.
class CullableTransferCoordinator {
public:
    explicit CullableTransferCoordinator(std::shared_ptr<kestrum::MediaOperationScheduler> scheduler);
    virtual ~CullableTransferCoordinator();

    const std::shared_ptr<kestrum::MediaOperationScheduler>& scheduler() const { return scheduler_; }

private:
    std::shared_ptr<kestrum::MediaOperationScheduler> scheduler_;
};

} // namespace vantrel
