#include "app/velloset/VellosetCoordinator.h"

namespace vantrel {

VellosetCoordinator::~VellosetCoordinator() = default;

void VellosetCoordinator::schedulePublish(const std::shared_ptr<TabContext>&,
                                          const std::optional<persistence::VantrelStore>&, bool)
{
    // Publishing manifests arrives with the manifests.
}

void VellosetCoordinator::setPublishingAllowed(bool allowed, const Tabs& tabs,
                                               const std::optional<persistence::VantrelStore>& store)
{
    isPublishingAllowed_ = allowed;
    if (!allowed)
        return;
    for (const auto& tab : tabs)
        schedulePublish(tab, store, false);
}

void VellosetCoordinator::refreshOpenTabs(const Tabs&, const std::optional<persistence::VantrelStore>&, TabRefreshed)
{
    // No source holds manifests made here until publishing writes them.
}

} // namespace vantrel
