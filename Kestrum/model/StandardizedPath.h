#pragma once

#include <QString>

namespace kestrum {

// The absolute, cleaned form of a local path: relative paths taken from the
// working folder, "." and ".." resolved, repeated and trailing "/" removed.
// Symbolic links are not followed. Two paths to one file written alike after
// this compare equal as texts.
QString standardizedPath(const QString& path);

} // namespace kestrum
