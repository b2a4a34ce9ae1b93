#pragma once

#include <QString>

namespace kestrum {

// The path with "." and ".." resolved and the symbolic links of its longest
// existing ancestor resolved, the missing components appended again: a file
// that does not exist yet has the path it will have once it does, provided
// its folder exists.
QString canonicalFilePath(const QString& path);

} // namespace kestrum
