#include "app/transfer/CullableTransferCoordinator.h"

#include "Kestrum/operations/MediaOperationScheduler.h"

namespace vantrel {

CullableTransferCoordinator::CullableTransferCoordinator(std::shared_ptr<kestrum::MediaOperationScheduler> scheduler)
    : scheduler_(std::move(scheduler))
{
}

CullableTransferCoordinator::~CullableTransferCoordinator() = default;

} // namespace vantrel
