#pragma once

#include "Kestrum/core/Json.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <variant>
#include <vector>

class QMimeData;

namespace vantrel {

// A folder of a saved FTP server dragged from the sidebar, carried as JSON
// under `mimeType`.
struct FTPFolderDragItem {
    static inline const QString mimeType = QStringLiteral("com.brenvik.vantrel.ftp-folder");

    QUuid serverID;
    QString nodeID;
    QString parentNodeID;
    QString remotePath;
    QString displayName;

    friend bool operator==(const FTPFolderDragItem&, const FTPFolderDragItem&) = default;
};

void to_json(kestrum::Json& json, const FTPFolderDragItem& item);
void from_json(const kestrum::Json& json, FTPFolderDragItem& item);

// Something dropped on the browser to open as a source: a local folder or a
// folder of a saved FTP server.
struct SourceOpenDropItem {
    std::variant<QUrl, FTPFolderDragItem> value;

    friend bool operator==(const SourceOpenDropItem&, const SourceOpenDropItem&) = default;

    // The items a drop carries: none for dragged grid items; one FTP folder
    // when the drag carries one; else, for every existing local file or
    // folder in order, the folder itself or the file's folder, standardized
    // and each once.
    static std::vector<SourceOpenDropItem> items(const QMimeData& data);
};

} // namespace vantrel
