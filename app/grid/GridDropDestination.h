#pragma once

#include "app/grid/GridDragPayload.h"

#include "Kestrum/workflow/WorkflowTransferOperation.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <Qt>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace vantrel {

// The operations a drag of grid items gets over one destination: as it is
// and while Alt is held. Worked out once when a drag enters, so that moving
// the pointer or pressing Alt asks nothing of the file system.
struct GridDropOperations {
    Qt::DropAction plain = Qt::IgnoreAction;
    Qt::DropAction withAlt = Qt::IgnoreAction;

    friend bool operator==(const GridDropOperations&, const GridDropOperations&) = default;

    Qt::DropAction forModifiers(Qt::KeyboardModifiers modifiers) const
    {
        return modifiers.testFlag(Qt::AltModifier) ? withAlt : plain;
    }
};

// Where dragged grid items can be dropped: a local folder, the Photos
// library or a remote server.
struct GridDropDestination {
    struct Filesystem {
        QUrl folder;
        friend bool operator==(const Filesystem&, const Filesystem&) = default;
    };
    struct ApplePhotos {
        friend bool operator==(const ApplePhotos&, const ApplePhotos&) = default;
    };
    struct Remote {
        friend bool operator==(const Remote&, const Remote&) = default;
    };

    std::variant<Filesystem, ApplePhotos, Remote> value = Remote{};

    friend bool operator==(const GridDropDestination&, const GridDropDestination&) = default;

    static GridDropDestination filesystem(const QUrl& folder) { return {Filesystem{folder}}; }
    static GridDropDestination applePhotos() { return {ApplePhotos{}}; }
    static GridDropDestination remote() { return {Remote{}}; }

    // The device number of the file system a local path lies on; none when
    // it cannot be read.
    using DeviceLookup = std::function<std::optional<quint64>(const QString& path)>;
    static std::optional<quint64> deviceOfPath(const QString& path);

    // Copy, move or nothing for these payloads and their files. Nothing
    // without payloads, and for a folder that already holds every file.
    // Items of the Photos library are always copied into a folder. A move is
    // the default only when every file lies on the folder's volume and
    // every payload allows moving; Alt turns a copy into a move (when every
    // payload allows it) and a move into a copy.
    GridDropOperations dropOperations(const std::vector<GridDragPayload>& payloads, const QList<QUrl>& fileURLs,
                                      const DeviceLookup& deviceLookup = deviceOfPath) const;
    Qt::DropAction dragOperation(const std::vector<GridDragPayload>& payloads, const QList<QUrl>& fileURLs,
                                 Qt::KeyboardModifiers modifiers, const DeviceLookup& deviceLookup = deviceOfPath) const
    {
        return dropOperations(payloads, fileURLs, deviceLookup).forModifiers(modifiers);
    }
};

// The transfer a drop action stands for: a move for a move, else a copy.
inline kestrum::WorkflowTransferOperation transferOperation(Qt::DropAction action)
{
    return action == Qt::MoveAction ? kestrum::WorkflowTransferOperation::move
                                    : kestrum::WorkflowTransferOperation::copy;
}

} // namespace vantrel
