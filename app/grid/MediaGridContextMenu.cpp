#include "app/grid/MediaGridContextMenu.h"

// Placeholder body: the menu is being written.
namespace vantrel {

QMenu* MediaGridContextMenu::make(AppState&, const std::shared_ptr<TabContext>&, const MediaGridItemPresentation&,
                                  const std::vector<MediaGridItemPresentation>&, std::function<void()>,
                                  std::function<void(const AutoStackMode&)>, QWidget*)
{
    return nullptr;
}

} // namespace vantrel
