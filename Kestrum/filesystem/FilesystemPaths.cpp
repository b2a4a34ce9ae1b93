#include "Kestrum/filesystem/FilesystemPaths.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/stat.h>

namespace kestrum {

QString parentPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString childPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool entryExists(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool fileExists(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

QString filesystemEndpointText::tr(const char* text)
{
    return QCoreApplication::translate("FilesystemEndpoint", text);
}

} // namespace kestrum
