#pragma once

// Local paths as the C++ file-system library takes them: in the system's
// file-name encoding, so names that are not plain ASCII reach the disk as
// Qt would write them.

#include <QString>

#include <filesystem>

class QUrl;

namespace kestrum {

std::filesystem::path fileSystemPath(const QString& localPath);

// The path of a local file URL.
std::filesystem::path fileSystemPath(const QUrl& fileURL);

} // namespace kestrum
