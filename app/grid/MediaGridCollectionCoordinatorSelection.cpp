#include "app/grid/MediaGridCollectionCoordinator.h"

// Placeholder bodies: the selection rules are being written.
namespace vantrel {

void MediaGridCollectionCoordinator::syncSelectionFromCollectionView() {}
void MediaGridCollectionCoordinator::applySelectionToCollectionView(bool, const std::optional<QSet<BrowserItemID>>&,
                                                                    bool)
{
}
std::set<MediaGridCollectionCoordinator::IndexPath>
MediaGridCollectionCoordinator::indexPaths(const QSet<BrowserItemID>&) const
{
    return {};
}
bool MediaGridCollectionCoordinator::hasPresentation(const IndexPath&) const { return false; }
void MediaGridCollectionCoordinator::resetKeyboardAnchor() {}
void MediaGridCollectionCoordinator::revealSelection() {}
void MediaGridCollectionCoordinator::centerSelectionIfRequested() {}
void MediaGridCollectionCoordinator::selectAllInSection(const QString&) {}
QMenu* MediaGridCollectionCoordinator::contextMenu(const std::optional<IndexPath>&) { return nullptr; }
void MediaGridCollectionCoordinator::selectItemForOpening(const BrowserItemID&) {}
void MediaGridCollectionCoordinator::renameItem(const BrowserItemID&) {}
void MediaGridCollectionCoordinator::handleFocusGridNotification(QWidget*) {}
std::set<MediaGridCollectionCoordinator::IndexPath>
MediaGridCollectionCoordinator::filterProposedSelection(const std::set<IndexPath>& proposed)
{
    return proposed;
}
std::set<MediaGridCollectionCoordinator::IndexPath>
MediaGridCollectionCoordinator::filterProposedDeselection(const std::set<IndexPath>& proposed)
{
    return proposed;
}
void MediaGridCollectionCoordinator::selectionDidChangeInCollectionView() {}
std::set<MediaGridCollectionCoordinator::IndexPath> MediaGridCollectionCoordinator::rangeSelection(const IndexPath&) const
{
    return {};
}
void MediaGridCollectionCoordinator::deselectItems(const std::set<IndexPath>&) {}

} // namespace vantrel
