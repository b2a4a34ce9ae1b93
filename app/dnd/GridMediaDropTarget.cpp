#include "app/dnd/GridMediaDropTarget.h"

#include "app/grid/GridPasteboard.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace vantrel {

GridMediaDropTarget::GridMediaDropTarget(QWidget* target, GridDropDestination destination)
    : WidgetDropTarget(target), destination_(std::move(destination))
{
}

Qt::DropAction GridMediaDropTarget::dragMoved(QDragMoveEvent& drag, bool entered)
{
    // Only drags that carry grid items reach the decision.
    if (!drag.mimeData() || !drag.mimeData()->hasFormat(GridDragPayload::mimeType)) {
        clearDragState();
        return Qt::IgnoreAction;
    }
    return updateDragState(drag, entered);
}

Qt::DropAction GridMediaDropTarget::updateDragState(QDropEvent& event, bool readsDrag)
{
    if (!isEnabled_) {
        clearDragState();
        return Qt::IgnoreAction;
    }
    // The drag's contents do not change while it runs: they are read, and
    // the files asked about, once per entry; moves only pick by Alt.
    if (readsDrag || payloads_.empty()) {
        payloads_ = GridPasteboard::payloads(*event.mimeData());
        fileURLs_ = GridPasteboard::fileURLs(*event.mimeData());
        operations_ = destination_.dropOperations(payloads_, fileURLs_, deviceLookup_);
    }
    const Qt::DropAction action = operations_.forModifiers(event.modifiers());
    setTargeted(action != Qt::IgnoreAction);
    return action;
}

void GridMediaDropTarget::clearDragState()
{
    payloads_.clear();
    fileURLs_.clear();
    operations_ = {};
    setTargeted(false);
}

void GridMediaDropTarget::dropped(QDropEvent& event)
{
    const bool hasGridItems = event.mimeData() && event.mimeData()->hasFormat(GridDragPayload::mimeType);
    const Qt::DropAction action =
        isEnabled_ && hasGridItems ? updateDragState(event, payloads_.empty()) : Qt::IgnoreAction;
    const std::vector<GridDragPayload> payloads = payloads_;
    clearDragState();
    // A drop nobody performs is refused, so that the drag's source never
    // takes it for a finished copy or move.
    if (action == Qt::IgnoreAction || payloads.empty() || !onDrop_) {
        event.ignore();
        return;
    }
    event.setDropAction(action);
    event.accept();
    onDrop_(payloads, transferOperation(action));
}

} // namespace vantrel
