#pragma once

#include <QObject>

class QDragMoveEvent;
class QDropEvent;
class QWidget;

namespace vantrel {

// The drop side of a widget, kept apart from the widget: it watches the
// widget's drag events, answers each drag with the action its subclass
// decides, and tells whether the widget is the drag's target. Owned by the
// widget it watches.
class WidgetDropTarget : public QObject {
    Q_OBJECT

public:
    bool isTargeted() const { return isTargeted_; }

signals:
    // The widget became, or stopped being, the target of the drag over it;
    // sent only on changes.
    void targetedChanged(bool targeted);

protected:
    explicit WidgetDropTarget(QWidget* target);

    // A drag entered (`entered`) or moved over the widget: the action to
    // answer it with, Qt::IgnoreAction to refuse it.
    virtual Qt::DropAction dragMoved(QDragMoveEvent& drag, bool entered) = 0;
    // The drag left the widget.
    virtual void dragEnded() = 0;
    // The widget was hidden (a drag over it may have ended unseen).
    virtual void widgetHidden() {}
    // The drag was dropped on the widget: accept or ignore the event.
    virtual void dropped(QDropEvent& drop) = 0;

    void setTargeted(bool targeted);

private:
    bool eventFilter(QObject* watched, QEvent* event) final;

    bool isTargeted_ = false;
};

} // namespace vantrel
