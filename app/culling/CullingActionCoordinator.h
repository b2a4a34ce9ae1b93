#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/culling/CullingActionCommand.h"
#include "app/tabs/TabCallbacks.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
};

} // namespace vantrel
