#pragma once

#include <QString>

#include <optional>

namespace vantrel {

// A folder row under a saved folder or a network location in the sidebar:
// the root ("bookmark:" or "network:" followed by the record's UUID) or one
// of its subfolders. `containerRawValue` is the folder's path.
struct BookmarkFolderNode {
    QString id;
    QString displayName;
    std::optional<QString> containerRawValue;

    friend bool operator==(const BookmarkFolderNode&, const BookmarkFolderNode&) = default;
};

} // namespace vantrel
