#pragma once

#include "app/dnd/WidgetDropTarget.h"
#include "app/grid/GridDragPayload.h"
#include "app/grid/GridDropDestination.h"

#include "Kestrum/workflow/WorkflowTransferOperation.h"

#include <QUrl>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QDropEvent;
class QMimeData;
class QWidget;

namespace vantrel {

// Makes a tab of the tab strip a drop target for two kinds of drag: items
// dragged out of the grid or the list (copied or moved into the tab's
// source, when it takes items) and files or folders from a file manager
// (handed on as the folder they stand for; only the first counts). It
// watches the tab's drag events and takes nothing else from it. Owned by
// the tab it watches.
class TabDropTarget : public WidgetDropTarget {
    Q_OBJECT

public:
    using MediaDropHandler =
        std::function<void(const std::vector<GridDragPayload>&, kestrum::WorkflowTransferOperation)>;
    // The folder and the keys held at the drop.
    using FinderDropHandler = std::function<void(const QUrl& folder, Qt::KeyboardModifiers modifiers)>;

    struct MediaDrop {
        std::vector<GridDragPayload> payloads;
        GridDropOperations operations;
        friend bool operator==(const MediaDrop&, const MediaDrop&) = default;
    };
    struct FinderDrop {
        QUrl url;
        friend bool operator==(const FinderDrop&, const FinderDrop&) = default;
    };
    // What the drag now over the tab carries for it (kept while the pointer
    // moves, also when no operation is possible at the moment).
    using Drop = std::variant<std::monostate, MediaDrop, FinderDrop>;

    explicit TabDropTarget(QWidget* tab);

    const std::optional<GridDropDestination>& mediaDestination() const { return mediaDestination_; }
    void setMediaDestination(std::optional<GridDropDestination> destination)
    {
        mediaDestination_ = std::move(destination);
    }
    void setMediaDropHandler(MediaDropHandler handler) { onMediaDrop_ = std::move(handler); }
    void setFinderDropHandler(FinderDropHandler handler) { onFinderDrop_ = std::move(handler); }
    // For tests: how the volumes of files are told apart.
    void setDeviceLookup(GridDropDestination::DeviceLookup lookup) { deviceLookup_ = std::move(lookup); }

    const Drop& activeDrop() const { return activeDrop_; }

    // The folder a dropped local URL stands for: a folder itself, a file's
    // folder, standardized; none when nothing exists there.
    static std::optional<QUrl> folderURL(const QUrl& url);

private:
    Qt::DropAction dragMoved(QDragMoveEvent& drag, bool entered) override;
    void dragEnded() override { clearDrop(); }
    void widgetHidden() override { clearDrop(); }
    void dropped(QDropEvent& drop) override;
    Qt::DropAction evaluateDrop(const QMimeData* data, Qt::KeyboardModifiers modifiers, bool readsDrag);
    void clearDrop();

    std::optional<GridDropDestination> mediaDestination_;
    MediaDropHandler onMediaDrop_;
    FinderDropHandler onFinderDrop_;
    GridDropDestination::DeviceLookup deviceLookup_ = GridDropDestination::deviceOfPath;
    Drop activeDrop_;
    bool hasReadDrag_ = false;
};

} // namespace vantrel
