#include "app/dnd/TabDropTarget.h"

#include "app/grid/GridPasteboard.h"

#include "Kestrum/model/PathText.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

namespace vantrel {

namespace {

// The first local file or folder a drag carries. Read from the URLs alone:
// a drag passing over the tab does not wait on the file system.
std::optional<QUrl> firstLocalURL(const QMimeData& data)
{
    const QList<QUrl> urls = GridPasteboard::fileURLs(data);
    if (urls.isEmpty())
        return std::nullopt;
    return urls.first();
}

} // namespace

TabDropTarget::TabDropTarget(QWidget* tab) : WidgetDropTarget(tab)
{
}

std::optional<QUrl> TabDropTarget::folderURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QFileInfo info(url.toLocalFile());
    if (!info.exists())
        return std::nullopt;
    const QString path = kestrum::standardizedPath(info.absoluteFilePath());
    return QUrl::fromLocalFile(info.isDir() ? path : kestrum::parentPath(path));
}

Qt::DropAction TabDropTarget::dragMoved(QDragMoveEvent& drag, bool entered)
{
    return evaluateDrop(drag.mimeData(), drag.modifiers(), entered);
}

Qt::DropAction TabDropTarget::evaluateDrop(const QMimeData* data, Qt::KeyboardModifiers modifiers, bool readsDrag)
{
    if (!data) {
        clearDrop();
        return Qt::IgnoreAction;
    }
    // The drag's contents do not change while it runs: the files are asked
    // about once per entry, and moves only pick by Alt.
    if (readsDrag || !hasReadDrag_) {
        hasReadDrag_ = true;
        activeDrop_ = std::monostate{};
        std::vector<GridDragPayload> payloads = GridPasteboard::payloads(*data);
        if (!payloads.empty()) {
            if (mediaDestination_) {
                const GridDropOperations operations =
                    mediaDestination_->dropOperations(payloads, GridPasteboard::fileURLs(*data), deviceLookup_);
                activeDrop_ = MediaDrop{std::move(payloads), operations};
            }
        } else if (const std::optional<QUrl> url = firstLocalURL(*data)) {
            activeDrop_ = FinderDrop{*url};
        }
    }
    Qt::DropAction action = Qt::IgnoreAction;
    if (const auto* media = std::get_if<MediaDrop>(&activeDrop_))
        action = media->operations.forModifiers(modifiers);
    else if (std::holds_alternative<FinderDrop>(activeDrop_))
        action = Qt::CopyAction;
    setTargeted(action != Qt::IgnoreAction);
    return action;
}

void TabDropTarget::clearDrop()
{
    activeDrop_ = std::monostate{};
    hasReadDrag_ = false;
    setTargeted(false);
}

void TabDropTarget::dropped(QDropEvent& event)
{
    // A drop that arrives without an earlier evaluation is evaluated now;
    // Alt is sampled as the drop is delivered.
    const Qt::DropAction action = evaluateDrop(event.mimeData(), event.modifiers(), false);
    const Drop drop = activeDrop_;
    clearDrop();
    // A drop nobody performs is refused, so that the drag's source never
    // takes it for a finished copy or move.
    if (const auto* media = std::get_if<MediaDrop>(&drop); media && action != Qt::IgnoreAction && onMediaDrop_) {
        event.setDropAction(action);
        event.accept();
        onMediaDrop_(media->payloads, transferOperation(action));
        return;
    }
    if (const auto* finder = std::get_if<FinderDrop>(&drop); finder && onFinderDrop_) {
        // Only now is the file system asked what the URL stands for.
        if (const std::optional<QUrl> folder = folderURL(finder->url)) {
            event.setDropAction(Qt::CopyAction);
            event.accept();
            onFinderDrop_(*folder, event.modifiers());
            return;
        }
    }
    event.ignore();
}

} // namespace vantrel
