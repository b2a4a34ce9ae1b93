#include "app/grid/MediaGridCollectionCoordinator.h"

// Placeholder bodies: dragging and dropping are being written.
namespace vantrel {

void MediaGridCollectionCoordinator::beginDrag(const IndexPath&, Qt::KeyboardModifiers) {}
Qt::DropAction MediaGridCollectionCoordinator::validateGridDrop(const QMimeData&, const QPointF&, Qt::KeyboardModifiers,
                                                                Qt::DropActions)
{
    return Qt::IgnoreAction;
}
bool MediaGridCollectionCoordinator::acceptGridDrop(const QMimeData&, const QPointF&, Qt::KeyboardModifiers,
                                                    Qt::DropAction)
{
    return false;
}
void MediaGridCollectionCoordinator::handleDragExit(const QPointF&) {}
void MediaGridCollectionCoordinator::setDropTarget(const std::optional<IndexPath>&, bool) {}
void MediaGridCollectionCoordinator::showInsertionGap(int, int, int) {}
void MediaGridCollectionCoordinator::clearInsertionGap(bool) {}
void MediaGridCollectionCoordinator::showDropIndicator(int, int) {}
void MediaGridCollectionCoordinator::hideDropIndicator() {}
std::optional<int> MediaGridCollectionCoordinator::draggedItemsSection() const { return std::nullopt; }
void MediaGridCollectionCoordinator::showAutoStackPopover(const AutoStackMode&, const IndexPath&) {}

} // namespace vantrel
