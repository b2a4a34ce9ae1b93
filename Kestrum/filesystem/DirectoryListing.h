#pragma once

// The direct contents of one folder, read with the file system's own calls
// (no attribute reads beyond what the folder itself records).

#include <QString>

#include <vector>

namespace kestrum {

struct DirectoryEntry {
    QString name;
    QString path;
    bool isDirectory = false; // a real folder; a symbolic link to one is not
};

// The visible entries of `folder` (names beginning with "." are hidden), in
// the order the file system gives them. Throws std::system_error when the
// folder cannot be read. With `includeHidden` hidden entries come too.
// Entries whose names are not valid UTF-8 are left out: no path text names
// them.
std::vector<DirectoryEntry> listDirectory(const QString& folder, bool includeHidden = false);

// Whether `path` exists and is a folder (symbolic links followed).
bool isExistingDirectory(const QString& path);

} // namespace kestrum
