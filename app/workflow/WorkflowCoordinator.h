#pragma once

#include <memory>

namespace kestrum {
class MediaActivityLog;
}

namespace vantrel {

// Runs workflows, reporting into the shared activity log.
class WorkflowCoordinator {
public:
    explicit WorkflowCoordinator(std::shared_ptr<kestrum::MediaActivityLog> activityLog);
    virtual ~WorkflowCoordinator();

    const std::shared_ptr<kestrum::MediaActivityLog>& activityLog() const { return activityLog_; }
    // Whether a run is in progress.
    virtual bool isRunning() const { return false; }

private:
    std::shared_ptr<kestrum::MediaActivityLog> activityLog_;
};

} // namespace vantrel
