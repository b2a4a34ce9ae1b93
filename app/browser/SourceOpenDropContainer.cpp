#include "app/browser/SourceOpenDropContainer.h"

#include "app/dnd/DragAnswer.h"
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace vantrel {

SourceOpenDropContainer::SourceOpenDropContainer(QWidget* area) : QObject(area)
{
    area->setAcceptDrops(true);
    area->installEventFilter(this);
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

bool SourceOpenDropContainer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != parent())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto& drag = static_cast<QDragMoveEvent&>(*event);
        // The drag's contents do not change while it runs: the file system
        // is asked once, when the drag enters.
        const Qt::DropAction action =
            event->type() == QEvent::DragEnter || !isTargeted_ ? updateTargeting(drag.mimeData()) : Qt::CopyAction;
        answerDrag(drag, action);
        return true;
    }
    case QEvent::DragLeave:
        clearTargeting();
        return true;
    case QEvent::Drop:
        performDrop(static_cast<QDropEvent&>(*event));
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

Qt::DropAction SourceOpenDropContainer::updateTargeting(const QMimeData* data)
{
    items_ = isGridDragInProgress_ || !data ? std::vector<SourceOpenDropItem>{} : SourceOpenDropItem::items(*data);
    const bool targeted = !items_.empty();
    if (targeted != isTargeted_) {
        isTargeted_ = targeted;
        emit targetedChanged(targeted);
    }
    return targeted ? Qt::CopyAction : Qt::IgnoreAction;
}

void SourceOpenDropContainer::clearTargeting()
{
    items_.clear();
    if (!isTargeted_)
        return;
    isTargeted_ = false;
    emit targetedChanged(false);
}

void SourceOpenDropContainer::performDrop(QDropEvent& event)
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
