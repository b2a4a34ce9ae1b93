#pragma once

#include "persistence/VantrelStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class MediaSession;
}

namespace vantrel {

class TabContext;

// Publishes and reconciles the culling manifests of open tabs.
class VellosetCoordinator {
public:
    using Tabs = std::vector<std::shared_ptr<TabContext>>;
    // Called for a tab refreshed with this session while it still has it.
    using TabRefreshed =
        std::function<void(const std::shared_ptr<TabContext>&, const std::shared_ptr<kestrum::MediaSession>&)>;

    virtual ~VellosetCoordinator();

    // Schedules a publication of the tab's manifests; `store` is absent
    // before the database is open.
    virtual void schedulePublish(const std::shared_ptr<TabContext>& tab,
                                 const std::optional<persistence::VantrelStore>& store, bool option);

    bool isPublishingAllowed() const { return isPublishingAllowed_; }
    // Allows or stops publishing. Allowing (again) schedules a publication
    // for each of `tabs`.
    virtual void setPublishingAllowed(bool allowed, const Tabs& tabs,
                                      const std::optional<persistence::VantrelStore>& store);
    // Reloads the sessions of the tabs whose sources hold manifests made on
    // this computer and calls `refreshed` for each; nothing while publishing
    // is not allowed.
    virtual void refreshOpenTabs(const Tabs& tabs, const std::optional<persistence::VantrelStore>& store,
                                 TabRefreshed refreshed);

private:
    bool isPublishingAllowed_ = false;
};

} // namespace vantrel
