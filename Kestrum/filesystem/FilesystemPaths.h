#pragma once

// Small path helpers of the filesystem endpoint. Paths are absolute local
// paths without a trailing "/".

#include <QString>

namespace kestrum {

// The folder of `path`: the text before its last "/"; "/" for an entry of
// the root folder or a text without "/".
QString parentPath(const QString& path);

// The path of the entry `name` in `folder`.
QString childPath(const QString& folder, const QString& name);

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
