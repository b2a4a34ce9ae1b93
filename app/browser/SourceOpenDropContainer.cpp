#include "app/browser/SourceOpenDropContainer.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace vantrel {

SourceOpenDropContainer::SourceOpenDropContainer(QWidget* area) : WidgetDropTarget(area)
{
}

void SourceOpenDropContainer::gridDragSessionDidBegin()
{
    isGridDragInProgress_ = true;
    clearTargeting();
}

void SourceOpenDropContainer::gridDragSessionDidEnd()
{
    isGridDragInProgress_ = false;
    clearTargeting();
}

Qt::DropAction SourceOpenDropContainer::dragMoved(QDragMoveEvent& drag, bool entered)
{
    // The drag's contents do not change while it runs: the file system is
    // asked once, when the drag enters.
    return entered || !isTargeted() ? updateTargeting(drag.mimeData()) : Qt::CopyAction;
}

Qt::DropAction SourceOpenDropContainer::updateTargeting(const QMimeData* data)
{
    items_ = isGridDragInProgress_ || !data ? std::vector<SourceOpenDropItem>{} : SourceOpenDropItem::items(*data);
    const bool targeted = !items_.empty();
    setTargeted(targeted);
    return targeted ? Qt::CopyAction : Qt::IgnoreAction;
}

void SourceOpenDropContainer::clearTargeting()
{
    items_.clear();
    setTargeted(false);
}

void SourceOpenDropContainer::dropped(QDropEvent& event)
{
    std::vector<SourceOpenDropItem> items = items_;
    if (items.empty() && !isGridDragInProgress_ && event.mimeData())
        items = SourceOpenDropItem::items(*event.mimeData());
    clearTargeting();
    if (items.empty() || !onDrop_) {
        event.ignore();
        return;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    onDrop_(items, event.modifiers());
}

} // namespace vantrel
