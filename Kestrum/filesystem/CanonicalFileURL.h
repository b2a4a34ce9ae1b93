#pragma once

// Path normalisation for comparing folders: symbolic links resolved, "."
// and ".." removed, also for paths that do not exist yet. Paths are absolute
// local paths (the paths of file URLs).

#include <QString>

namespace kestrum {

// The path with its symbolic links resolved (realpath); a path that cannot
// be resolved (it does not exist) comes back standardized.
QString resolvedFileURL(const QString& path);

// The canonical form of a path that may not exist yet: its longest existing
// ancestor resolved, the missing components appended again.
QString canonicalFileURL(const QString& path);

// Whether `path` is `directory`, lies below it, or `directory` is "/".
// Compares texts: pass canonical paths.
bool isWithinDirectory(const QString& path, const QString& directory);

} // namespace kestrum
