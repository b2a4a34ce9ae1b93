#include "Kestrum/filesystem/FilesystemCanonicalPath.h"

#include "Kestrum/model/StandardizedPath.h"

#include <QFile>
#include <QStringList>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace kestrum {

namespace {

bool entryExists(const QByteArray& path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0;
}

} // namespace

QString canonicalFilePath(const QString& path)
{
    QString existing = standardizedPath(path);
    QStringList missing;
    while (existing != QLatin1String("/") && !existing.isEmpty() && !entryExists(QFile::encodeName(existing))) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        missing.prepend(existing.mid(slash + 1));
        existing = slash <= 0 ? QStringLiteral("/") : existing.left(slash);
    }
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(QFile::encodeName(existing).constData(), nullptr),
                                                               &std::free);
    QString result = resolved ? QFile::decodeName(resolved.get()) : existing;
    for (const QString& component : missing) {
        if (!result.endsWith(u'/'))
            result += u'/';
        result += component;
    }
    return result;
}

} // namespace kestrum
