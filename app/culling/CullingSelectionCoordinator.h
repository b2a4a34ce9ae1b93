#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"

#include <memory>
#include <optional>
#include <vector>

namespace vantrel {

class TabContext;

// Selection commands over the current targets.
class CullingSelectionCoordinator {
public:
    // What the user is looking at when a selection command runs.
    struct Context {
        std::shared_ptr<TabContext> tab;
        bool isFullViewPresented = false;
        std::optional<kestrum::SessionCullable> fullViewFocusedSnapshot;
    };

    virtual ~CullingSelectionCoordinator();

    // No tab: none; full view shown: its focused item alone (none without
    // one); otherwise the tab's selected items in display order.
    static std::vector<kestrum::SessionCullable> targets(const Context& context);
};

} // namespace vantrel
