#include "app/fullview/FullViewContextMenu.h"
#include "app/grid/MediaGridContextMenu.h"
#include "app/grid/MediaGridContextMenuSupport.h"
#include "app/state/AppState.h"

#include <QAction>
#include <QMenu>

namespace vantrel {

void MediaGridContextMenu::addRotateItems(QMenu& menu, const Targets& targets, AppState& state,
                                          const std::shared_ptr<TabContext>& tab)
{
    if (!gridmenu::hasCapability(tab, kestrum::MediaEndpointCapabilities::updateEXIF))
        return;
    const gridmenu::WeakState weakState(&state);
    menu.addAction(makeItem(gridmenu::text("Rotate Left"), &menu, [weakState, targets, tab] {
        if (weakState)
            rotate(targets, tab, false, *weakState);
    }));
    menu.addAction(makeItem(gridmenu::text("Rotate Right"), &menu, [weakState, targets, tab] {
        if (weakState)
            rotate(targets, tab, true, *weakState);
    }));
    menu.addSeparator();
}

void MediaGridContextMenu::rotate(const Targets& targets, const std::shared_ptr<TabContext>& tab, bool clockwise,
                                  AppState& state)
{
    const auto direction = clockwise ? FullViewContextMenu::RotationDirection::clockwise
                                     : FullViewContextMenu::RotationDirection::counterClockwise;
    for (const kestrum::SessionCullable& target : targets)
        FullViewContextMenu::rotateItem(target, direction, state, tab);
}

} // namespace vantrel
