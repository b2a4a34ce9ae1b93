#include "app/velloset/VellosetCoordinator.h"

namespace vantrel {

VellosetCoordinator::~VellosetCoordinator() = default;

void VellosetCoordinator::schedulePublish(const std::shared_ptr<TabContext>&,
                                          const std::optional<persistence::VantrelStore>&, bool)
{
    // Publishing manifests arrives with the manifests; nothing is allowed yet.
}

} // namespace vantrel
