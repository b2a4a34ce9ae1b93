#pragma once

#include "app/dnd/WidgetDropTarget.h"

#include "app/grid/GridDragPayload.h"
#include "app/grid/GridDropDestination.h"

#include "Kestrum/workflow/WorkflowTransferOperation.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <vector>

class QDropEvent;
class QWidget;

namespace vantrel {

// Makes a widget (a sidebar row) a drop target for items dragged out of the
// grid or the list. It watches the widget's drag events and takes nothing
// else from it: clicks, hovering and context menus reach the widget as
// before. Drags without grid items (plain files from a file manager,
// sidebar sources) are ignored. It only decides and reports: the widget's
// owner shows the highlight on targetedChanged and performs the drop in
// the drop handler. Owned by the widget it watches.
class GridMediaDropTarget : public WidgetDropTarget {
    Q_OBJECT

public:
    using DropHandler = std::function<void(const std::vector<GridDragPayload>&, kestrum::WorkflowTransferOperation)>;

    GridMediaDropTarget(QWidget* target, GridDropDestination destination);

    const GridDropDestination& destination() const { return destination_; }
    void setDestination(GridDropDestination destination) { destination_ = std::move(destination); }
    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled) { isEnabled_ = enabled; }
    void setDropHandler(DropHandler handler) { onDrop_ = std::move(handler); }
    // For tests: how the volumes of files are told apart.
    void setDeviceLookup(GridDropDestination::DeviceLookup lookup) { deviceLookup_ = std::move(lookup); }

    const std::vector<GridDragPayload>& payloads() const { return payloads_; }
    const QList<QUrl>& fileURLs() const { return fileURLs_; }

private:
    Qt::DropAction dragMoved(QDragMoveEvent& drag, bool entered) override;
    void dragEnded() override { clearDragState(); }
    void widgetHidden() override { clearDragState(); }
    void dropped(QDropEvent& drop) override;
    Qt::DropAction updateDragState(QDropEvent& event, bool readsDrag);
    void clearDragState();

    GridDropDestination destination_;
    bool isEnabled_ = true;
    DropHandler onDrop_;
    GridDropDestination::DeviceLookup deviceLookup_ = GridDropDestination::deviceOfPath;
    std::vector<GridDragPayload> payloads_;
    QList<QUrl> fileURLs_;
    GridDropOperations operations_;
};

} // namespace vantrel
