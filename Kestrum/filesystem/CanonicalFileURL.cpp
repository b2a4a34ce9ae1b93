#include "Kestrum/filesystem/CanonicalFileURL.h"

#include "Kestrum/model/PathText.h"

#include <QFile>
#include <QStringList>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace kestrum {

QString resolvedFileURL(const QString& path)
{
    char buffer[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), buffer) != nullptr)
        return QString::fromUtf8(buffer);
    return standardizedPath(path);
}

QString canonicalFileURL(const QString& path)
{
    QString existing = standardizedPath(path);
    QStringList missing;
    struct stat info {};
    while (existing != u"/" && ::stat(QFile::encodeName(existing).constData(), &info) != 0) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        missing.prepend(existing.mid(slash + 1));
        existing = slash <= 0 ? QStringLiteral("/") : existing.left(slash);
    }
    QString result = resolvedFileURL(existing);
    for (const QString& component : std::as_const(missing)) {
        if (!result.endsWith(u'/'))
            result += u'/';
        result += component;
    }
    return result;
}

bool isWithinDirectory(const QString& path, const QString& directory)
{
    if (path == directory || directory == u"/")
        return true;
    return path.size() > directory.size() && path.startsWith(directory) && path.at(directory.size()) == u'/';
}

} // namespace kestrum
