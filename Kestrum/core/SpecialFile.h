#pragma once

#include <QString>

namespace kestrum {

// Whether something other than a regular file is at `path` (symbolic links
// followed): a folder, a named pipe, a device or a socket. Readers refuse
// such entries up front: opening a pipe blocks, a device never ends. A
// missing path is not special.
bool isSpecialFile(const QString& path);

} // namespace kestrum
