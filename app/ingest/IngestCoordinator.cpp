#include "app/ingest/IngestCoordinator.h"

namespace vantrel {

IngestCoordinator::IngestCoordinator(std::shared_ptr<kestrum::MediaActivityLog> activityLog)
    : activityLog_(std::move(activityLog))
{
}

IngestCoordinator::~IngestCoordinator() = default;

} // namespace vantrel
