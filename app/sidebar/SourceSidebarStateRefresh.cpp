#include "app/sidebar/SourceSidebarState.h"

namespace vantrel {

void SourceSidebarState::loadApplePhotosNodes(bool, std::function<void()> completion)
{
    // The Photos library's album tree arrives with the sidebar's trees;
    // until then there is nothing to load.
    if (completion)
        completion();
}

void SourceSidebarState::refreshFolderNodes(const QUrl&, std::function<void()> completion)
{
    // The saved-folder and network-location trees arrive with the sidebar;
    // until then there are no folder nodes to re-read.
    if (completion)
        completion();
}

} // namespace vantrel
