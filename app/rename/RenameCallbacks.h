#pragma once

#include "Kestrum/model/CullableRef.h"

#include <QString>

#include <functional>
#include <memory>

namespace vantrel {

class TabContext;

// What a rename needs from the application state, in this order. They refer
// to the state directly and live only as long as the rename they serve.
struct RenameCallbacks {
    // Whether the full view shows `tab`.
    std::function<bool(const std::shared_ptr<TabContext>&)> fullViewShowsTab;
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
