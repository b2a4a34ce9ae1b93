#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/culling/CullingActionCommand.h"
#include "app/tabs/TabCallbacks.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class MediaSession;
}

namespace vantrel {

class TabContext;

// Writes rating, flag, reject, favourite and label commands through the
// tab's session. Keeps no reference to the application state: it reaches
// back only through the callbacks of each command's context.
class CullingActionCoordinator {
public:
    // The full view as the coordinator sees it while a command runs.
    struct FullViewContext {
        std::function<bool()> isPresented;
        std::function<std::optional<kestrum::CullableRef>()> focusedRef;
        std::function<void()> moveToNextItem;
    };

    // Built fresh for every command.
    struct CommandContext {
        std::shared_ptr<TabContext> tab;
        std::vector<kestrum::SessionCullable> snapshots;
        bool autoAdvance = false;
        FullViewContext fullView;
        TabCallback scheduleVellosetPublish;
        TabRefreshCallback refreshTab;
        BinTransitionCallback routeImmediateBinTransitions;
    };

    virtual ~CullingActionCoordinator();

    // Applies the command to the context's targets; nothing without the
    // tab's runtime context, the endpoint capability, a session or targets.
    virtual void performCullingCommand(const CullingActionCommand& command, CommandContext context);

    // Locking and unlocking files (the user-immutable flag).
    using ErrorCallback = std::function<void(const QString& message)>;
    // False without the tab's runtime context, the endpoint capability or
    // targets. Otherwise locks all targets when one is unlocked, else
    // unlocks all, in a task of its own; true.
    virtual bool toggleLock(const std::vector<kestrum::SessionCullable>& targets,
                            const std::shared_ptr<TabContext>& tab, TabRefreshCallback refresh, ErrorCallback onError);
    // Sets or clears the flag of the items' files through the session off
    // the GUI thread, reports failures ("Some files could not be locked." or
    // "... unlocked.") and refreshes the tab; `completion` runs after that.
    virtual void setLocked(const std::shared_ptr<kestrum::MediaSession>& session, bool locked,
                           const std::vector<kestrum::SessionCullable>& items, TabRefreshCallback refresh,
                           const std::shared_ptr<TabContext>& tab, ErrorCallback onError,
                           std::function<void()> completion = {});
};

} // namespace vantrel
