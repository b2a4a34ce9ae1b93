#pragma once

#include <QString>
#include <QUrl>

namespace kestrum {

// A folder that could not be examined or removed, with the system's text for
// why.
struct FilesystemDirectoryCleanupFailure {
    QUrl directory;
    QString message;

    friend bool operator==(const FilesystemDirectoryCleanupFailure&,
                           const FilesystemDirectoryCleanupFailure&) = default;
};

} // namespace kestrum
