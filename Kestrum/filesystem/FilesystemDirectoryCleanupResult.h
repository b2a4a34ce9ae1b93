#pragma once

#include "Kestrum/filesystem/FilesystemDirectoryCleanupFailure.h"

#include <QUrl>

#include <vector>

namespace kestrum {

// What removing the emptied source folders of a run did.
struct FilesystemDirectoryCleanupResult {
    std::vector<QUrl> removedDirectories;                    // in the order of removal
    std::vector<FilesystemDirectoryCleanupFailure> failures; // in processing order

    friend bool operator==(const FilesystemDirectoryCleanupResult&, const FilesystemDirectoryCleanupResult&) = default;
};

} // namespace kestrum
