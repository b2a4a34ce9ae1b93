#pragma once

#include "Kestrum/model/CullableRef.h"

#include <QString>

#include <functional>
#include <memory>

namespace vantrel {

class TabContext;

// How the selection follows a rename: in the tab when the full view is not
// presented, through the full view when it shows the tab, not at all when it
// shows another tab.
enum class RenameFullViewFollowUp { fullViewHidden, fullViewShowsTab, fullViewShowsOtherTab };

// What a rename needs from the application state, in this order. They refer
// to the state directly and live only as long as the rename they serve.
struct RenameCallbacks {
    // Where the full view stands for `tab`; without it the full view counts
    // as hidden.
    std::function<RenameFullViewFollowUp(const std::shared_ptr<TabContext>&)> fullViewFollowUp;
    // Keeps a presented full view on the renamed item.
    std::function<void(const kestrum::CullableRef& oldRef, const kestrum::CullableRef& newRef,
                       const std::shared_ptr<TabContext>&)>
        replaceFullViewRef;
    // Brings a presented full view in line with the tab's items.
    std::function<void(const std::shared_ptr<TabContext>&)> reconcileFullView;
    std::function<void(const std::shared_ptr<TabContext>&)> scheduleVellosetPublish;
    // Shows the text as the grid operation error.
    std::function<void(const QString&)> reportError;
};

} // namespace vantrel
