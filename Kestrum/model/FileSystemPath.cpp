#include "Kestrum/model/FileSystemPath.h"

#include <QFile>
#include <QUrl>

namespace kestrum {

std::filesystem::path fileSystemPath(const QString& localPath)
{
    return std::filesystem::path(QFile::encodeName(localPath).toStdString());
}

std::filesystem::path fileSystemPath(const QUrl& fileURL)
{
    return fileSystemPath(fileURL.toLocalFile());
}

} // namespace kestrum
