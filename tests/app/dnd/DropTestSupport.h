#pragma once

#include "app/grid/GridDragPayload.h"
#include "app/grid/GridPasteboard.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <vector>

namespace vantrel::test {

inline GridDragPayload dragPayload(const QString& ref, bool allowsMove = true,
                                   kestrum::MediaEndpointKind kind = kestrum::MediaEndpointKind::filesystem)
{
    return GridDragPayload{QUuid::createUuid(), ref, kind, allowsMove, std::nullopt};
}

// A drag of grid items: each payload with its file (none for an empty path).
inline std::unique_ptr<QMimeData> gridDragData(const std::vector<std::pair<GridDragPayload, QString>>& entries)
{
    std::vector<GridPasteboardItem> items;
    for (const auto& [payload, path] : entries)
        items.push_back(GridPasteboardItem{payload.encoded(),
                                           path.isEmpty() ? std::nullopt : std::optional(QUrl::fromLocalFile(path))});
    return GridPasteboard::mimeData(items);
}

inline std::unique_ptr<QMimeData> fileDragData(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Drag events as the window system delivers them to `target`. Moves and
// drops go to the widget that last accepted an entry.
struct DragDriver {
    QWidget* target;

    Qt::DropAction enter(const QMimeData* data, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    Qt::DropAction move(const QMimeData* data, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QDragMoveEvent event(QPoint(6, 6), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    void leave() const
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(target, &event);
    }
    // Enters, then drops: the window system delivers a drop only to the
    // widget that accepted the drag's entry. The action the drop was
    // accepted with; IgnoreAction when the entry or the drop was refused.
    Qt::DropAction drop(const QMimeData* data, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        if (enter(data, modifiers) == Qt::IgnoreAction)
            return Qt::IgnoreAction;
        QDropEvent event(QPointF(6, 6), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
};

} // namespace vantrel::test
