#pragma once

#include "persistence/VantrelStore.h"

#include <memory>
#include <optional>

namespace vantrel {

class TabContext;

// Publishes and reconciles the culling manifests of open tabs.
class VellosetCoordinator {
public:
    virtual ~VellosetCoordinator();

    // Schedules a publication of the tab's manifests; `store` is absent
    // before the database is open.
    virtual void schedulePublish(const std::shared_ptr<TabContext>& tab,
                                 const std::optional<persistence::VantrelStore>& store, bool option);

    bool isPublishingAllowed() const { return isPublishingAllowed_; }

private:
    bool isPublishingAllowed_ = false;
};

} // namespace vantrel
