#include "app/grid/MediaGridCollectionCoordinator.h"

// Placeholder bodies: cell configuration is being written.
namespace vantrel {

void MediaGridCollectionCoordinator::makeItem(MediaGridCellItem&, const IndexPath&, const BrowserItemID&) {}
void MediaGridCollectionCoordinator::reconfigureItem(const IndexPath&) {}
void MediaGridCollectionCoordinator::configureCell(MediaGridCellItem&, const MediaGridItemPresentation&) {}

} // namespace vantrel
