#include "Kestrum/model/StandardizedPath.h"

#include <QDir>

namespace kestrum {

QString standardizedPath(const QString& path)
{
    return QDir::cleanPath(QDir().absoluteFilePath(path));
}

} // namespace kestrum
