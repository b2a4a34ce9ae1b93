#pragma once

#include "Kestrum/filesystem/FilesystemDirectoryCleanupResult.h"

#include <QStringList>

#include <vector>

namespace kestrum {

struct Cullable;
struct MediaEndpointID;

// Removes the folders that items taken away from a source left empty: every
// folder between an item's file and the root that holds it, deepest first,
// for as long as each is really empty (hidden files count). A root is never
// removed and nothing outside the roots is touched.
//
// Only items and assets of `endpointID` count. Each folder is removed with
// rmdir(2), so a file that arrives between the check and the removal keeps
// its folder: such a folder is left alone like any other that is not empty.
// Never throws; folders that cannot be listed or removed are reported.
FilesystemDirectoryCleanupResult cleanUpEmptyDirectories(const MediaEndpointID& endpointID,
                                                         const QStringList& rootPaths,
                                                         const std::vector<Cullable>& cullables);

} // namespace kestrum
