#pragma once

#include <memory>

namespace kestrum {
class MediaActivityLog;
}

namespace vantrel {

// Runs ingests, reporting into the shared activity log.
class IngestCoordinator {
public:
    explicit IngestCoordinator(std::shared_ptr<kestrum::MediaActivityLog> activityLog);
    virtual ~IngestCoordinator();

    const std::shared_ptr<kestrum::MediaActivityLog>& activityLog() const { return activityLog_; }
    // Whether a run is in progress.
    virtual bool isRunning() const { return false; }

private:
    std::shared_ptr<kestrum::MediaActivityLog> activityLog_;
};

} // namespace vantrel
