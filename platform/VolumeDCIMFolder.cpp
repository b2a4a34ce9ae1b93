#include "platform/VolumeDCIMFolder.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel {

bool volumeHasDCIMFolder(const QString& rootPath)
{
    const QString root = QDir::cleanPath(rootPath);
    if (QFileInfo(root + QStringLiteral("/DCIM")).isDir())
        return true;
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& name : folders) {
        if (name.compare(QLatin1String("DCIM"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<QString> firstVolumeWithDCIMFolder(const QStringList& rootPaths)
{
    for (const QString& path : rootPaths) {
        if (volumeHasDCIMFolder(path))
            return path;
    }
    return std::nullopt;
}

} // namespace vantrel
