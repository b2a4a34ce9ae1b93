#pragma once

// Disk-touching path helpers of the filesystem endpoint (the pure path texts
// are in model/PathText.h). Paths are absolute local paths without a
// trailing "/".

#include "Kestrum/model/PathText.h"

#include <QString>

namespace kestrum {

// Whether there is an entry at `path`; a symbolic link counts whether or
// not its target exists.
bool entryExists(const QString& path);

// Whether `path` names an existing entry, symbolic links followed: a link
// whose target is missing does not count.
bool fileExists(const QString& path);

// The user-facing texts of the filesystem endpoint, translated in its
// context. Files bring it in with a using-declaration.
namespace filesystemEndpointText {
QString tr(const char* text);
}

} // namespace kestrum
