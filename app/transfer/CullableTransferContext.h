#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace kestrum {
class MediaSession;
}

namespace vantrel::persistence {
class ApplePhotosAssetCacheStore;
class MetadataOverlayStore;
} // namespace vantrel::persistence

namespace vantrel {

class SourceSidebarState;
class TabContext;

// What a transfer request needs from the application state, as it is at
// that moment. Built fresh for every request; the callbacks hold the state
// weakly and finish at once when it is gone.
struct CullableTransferContext {
    using Done = std::function<void()>;

    std::shared_ptr<TabContext> selectedTab;
    std::vector<std::shared_ptr<TabContext>> tabs;
    std::shared_ptr<SourceSidebarState> sourceSidebarState;
    std::shared_ptr<persistence::ApplePhotosAssetCacheStore> applePhotosAssetCache;
    std::shared_ptr<persistence::MetadataOverlayStore> metadataOverlayStore;
    // Re-projects the tab from the session's current items; `done` runs on
    // the GUI thread when it has finished.
    std::function<void(const std::shared_ptr<kestrum::MediaSession>&, const std::shared_ptr<TabContext>&, Done done)>
        applyCurrentSessionSnapshot;
    // Reads the tab's source again without asking anything.
    std::function<void(const std::shared_ptr<TabContext>&, Done done)> reloadTab;
};

} // namespace vantrel
