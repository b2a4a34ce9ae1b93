#include "app/dnd/WidgetDropTarget.h"

#include "app/dnd/DragAnswer.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

namespace vantrel {

WidgetDropTarget::WidgetDropTarget(QWidget* target) : QObject(target)
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

void WidgetDropTarget::setTargeted(bool targeted)
{
    if (targeted == isTargeted_)
        return;
    isTargeted_ = targeted;
    emit targetedChanged(targeted);
}

bool WidgetDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != parent())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto& drag = static_cast<QDragMoveEvent&>(*event);
        answerDrag(drag, dragMoved(drag, event->type() == QEvent::DragEnter));
        return true;
    }
    case QEvent::DragLeave:
        dragEnded();
        return true;
    case QEvent::Hide:
        widgetHidden();
        return false;
    case QEvent::Drop:
        dropped(static_cast<QDropEvent&>(*event));
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace vantrel
