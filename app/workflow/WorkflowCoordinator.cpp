#include "app/workflow/WorkflowCoordinator.h"

namespace vantrel {

WorkflowCoordinator::WorkflowCoordinator(std::shared_ptr<kestrum::MediaActivityLog> activityLog)
    : activityLog_(std::move(activityLog))
{
}

WorkflowCoordinator::~WorkflowCoordinator() = default;

} // namespace vantrel
