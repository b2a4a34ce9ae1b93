#include "Kestrum/filesystem/FilesystemPaths.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/stat.h>

namespace kestrum {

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
