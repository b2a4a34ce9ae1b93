#pragma once

#include "app/sidebar/BookmarkFolderRootKind.h"

#include "Kestrum/model/FinderLabel.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace vantrel::persistence {
struct BookmarkRecord;
}

namespace vantrel {

// One folder of the tree below a saved folder or a network location in the
// sidebar. The tree is loaded level by level: `childrenLoaded` tells whether
// `children` holds the folder's subfolders yet. A plain value; the sidebar
// replaces whole subtrees when it reloads.
struct BookmarkFolderNode {
    // "bookmark:<UUID>" for a saved folder's root, "network:<UUID>" for a
    // network location's root, the listed folder container's id below.
    QString id;
    std::optional<QString> parentID;
    // The root's saved name, else the folder's name.
    QString displayName;
    std::optional<qint64> assetCount;
    // The saved path of a saved folder's root, the mounted folder's URL text
    // of a network root, the listed container's value below.
    std::optional<QString> containerRawValue;
    kestrum::FinderLabel finderLabel = kestrum::FinderLabel::none;
    // Whether the folder has subfolders; none while not known.
    std::optional<bool> hasChildFolders;
    BookmarkFolderRootKind rootKind = BookmarkFolderRootKind::folder;
    bool childrenLoaded = false;
    std::vector<BookmarkFolderNode> children;

    // "bookmark:" + the saved folder's UUID.
    static QString savedFolderRootID(const QUuid& savedFolderID);
    // The root node of a saved folder whose tree was not loaded: its
    // "bookmark:" id, name and saved path, no children loaded, the root kind
    // from the record's raw text ("folder" when unknown or absent).
    static BookmarkFolderNode savedFolderRoot(const persistence::BookmarkRecord& record);
    // "network:" + the network location's UUID.
    static QString networkLocationRootID(const QUuid& locationID);

    // The ids of the nodes of this subtree that can be expanded: a node with
    // loaded children when it has at least one, a node whose children are not
    // loaded yet unless it is known to have no subfolders.
    QSet<QString> expandableIDs() const;

    friend bool operator==(const BookmarkFolderNode&, const BookmarkFolderNode&) = default;
};

size_t qHash(const BookmarkFolderNode& node, size_t seed = 0) noexcept;

} // namespace vantrel
