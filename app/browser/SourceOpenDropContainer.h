#pragma once

#include "app/browser/SourceOpenDropItem.h"

#include "app/dnd/WidgetDropTarget.h"

#include <functional>
#include <vector>

class QDropEvent;
class QMimeData;
class QWidget;

namespace vantrel {

// Makes an area (the browser of a tab) the place where folders from a file
// manager, and FTP folders dragged from the sidebar, are dropped to be
// opened as sources. It watches the area's drag events and takes nothing
// else from it. While a drag out of the grid runs it accepts no drag at
// all. Owned by the area it watches.
class SourceOpenDropContainer : public WidgetDropTarget {
    Q_OBJECT

public:
    // The dropped items and the keys held at the drop.
    using DropHandler = std::function<void(const std::vector<SourceOpenDropItem>&, Qt::KeyboardModifiers)>;

    explicit SourceOpenDropContainer(QWidget* area);

    void setDropHandler(DropHandler handler) { onDrop_ = std::move(handler); }
    const std::vector<SourceOpenDropItem>& items() const { return items_; }
    // False while a drag out of the grid runs.
    bool isAccepting() const { return !isGridDragInProgress_; }

public slots:
    // A drag out of the grid began, respectively ended.
    void gridDragSessionDidBegin();
    void gridDragSessionDidEnd();

private:
    Qt::DropAction dragMoved(QDragMoveEvent& drag, bool entered) override;
    void dragEnded() override { clearTargeting(); }
    void dropped(QDropEvent& drop) override;
    Qt::DropAction updateTargeting(const QMimeData* data);
    void clearTargeting();

    DropHandler onDrop_;
    std::vector<SourceOpenDropItem> items_;
    bool isGridDragInProgress_ = false;
};

} // namespace vantrel
