#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/tabs/TabCallbacks.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class MediaSession;
}

namespace vantrel {

class TabContext;

// Opens sources in tabs, follows their sessions and re-projects tabs after
// their items changed.
class SourceSessionCoordinator {
public:
    // The callbacks a request needs from the application state.
    struct Context {
        bool automaticFileWatchingEnabled = true;
        TabCallback scheduleVellosetPublish;
        TabCallback reconcilePresentedFullView;
    };

    virtual ~SourceSessionCoordinator();

    // Re-resolves the tab's query on the session and installs the result,
    // then publishes and reconciles through the callbacks; nothing when the
    // session is no longer the tab's. `completion` runs on the GUI thread
    // when it has finished.
    virtual void applySessionProjection(const std::shared_ptr<TabContext>& tab,
                                        const std::shared_ptr<kestrum::MediaSession>& session,
                                        const std::optional<std::vector<kestrum::SessionCullable>>& replacement,
                                        TabCallback scheduleVellosetPublish, TabCallback reconcilePresentedFullView,
                                        std::function<void()> completion);
};

} // namespace vantrel
