#include "app/browser/SourceOpenDropItem.h"

#include "app/grid/GridDragPayload.h"
#include "app/state/MediaSourceSelection.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>

namespace vantrel {

void to_json(kestrum::Json& json, const FTPFolderDragItem& item)
{
    json = kestrum::Json{{"serverID", item.serverID},
                         {"nodeID", item.nodeID},
                         {"parentNodeID", item.parentNodeID},
                         {"remotePath", item.remotePath},
                         {"displayName", item.displayName}};
}

void from_json(const kestrum::Json& json, FTPFolderDragItem& item)
{
    item.serverID = kestrum::requiredField<QUuid>(json, "serverID");
    item.nodeID = kestrum::requiredField<QString>(json, "nodeID");
    item.parentNodeID = kestrum::requiredField<QString>(json, "parentNodeID");
    item.remotePath = kestrum::requiredField<QString>(json, "remotePath");
    item.displayName = kestrum::requiredField<QString>(json, "displayName");
}

std::vector<SourceOpenDropItem> SourceOpenDropItem::items(const QMimeData& data)
{
    // Dragged grid or list items: such a drag never opens a source.
    if (data.hasFormat(GridDragPayload::mimeType))
        return {};
    if (data.hasFormat(FTPFolderDragItem::mimeType)) {
        try {
            return {SourceOpenDropItem{kestrum::decodeJson<FTPFolderDragItem>(data.data(FTPFolderDragItem::mimeType))}};
        } catch (const kestrum::Error&) {
            // An item that does not decode is passed over.
        }
    }
    std::vector<SourceOpenDropItem> items;
    QSet<QString> seen;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (!info.exists())
            continue;
        const QString folder =
            standardizedFolderPath(QUrl::fromLocalFile(info.isDir() ? info.filePath() : info.dir().path()));
        if (seen.contains(folder))
            continue;
        seen.insert(folder);
        items.push_back(SourceOpenDropItem{QUrl::fromLocalFile(folder)});
    }
    return items;
}

} // namespace vantrel
