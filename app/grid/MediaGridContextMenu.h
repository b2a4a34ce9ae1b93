#pragma once

#include "app/browser/AutoStackMode.h"
#include "app/grid/MediaGridItemPresentation.h"

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace vantrel {

class AppState;
class TabContext;

// The grid's context menu, built afresh for every click, and the commands
// its items run (shared with the list's menu).
class MediaGridContextMenu {
public:
    // The menu for a click on `clicked` with `selected` the selection (the
    // clicked item among them); null when there is nothing to offer.
    static QMenu* make(AppState& state, const std::shared_ptr<TabContext>& tab,
                       const MediaGridItemPresentation& clicked, const std::vector<MediaGridItemPresentation>& selected,
                       std::function<void()> rename, std::function<void(const AutoStackMode&)> autoStack,
                       QWidget* parent);
};

} // namespace vantrel
