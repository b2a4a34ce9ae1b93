#include "Kestrum/model/FileTags.h"

#include <QByteArray>
#include <QFile>

#include <sys/xattr.h>

#include <cerrno>
#include <system_error>

namespace kestrum {

namespace {

constexpr const char* tagsAttribute = "user.xdg.tags";

[[noreturn]] void throwErrno(const char* operation)
{
    throw std::system_error(errno, std::generic_category(), operation);
}

} // namespace

QStringList readFileTagNames(const QString& path)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    QByteArray value;
    // The attribute may grow between asking its size and reading it.
    for (;;) {
        const ssize_t size = ::getxattr(encodedPath.constData(), tagsAttribute, nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA)
                return {};
            throwErrno("getxattr");
        }
        value.resize(size);
        const ssize_t read = ::getxattr(encodedPath.constData(), tagsAttribute, value.data(), size_t(value.size()));
        if (read >= 0) {
            value.truncate(read);
            break;
        }
        if (errno == ENODATA)
            return {};
        if (errno != ERANGE)
            throwErrno("getxattr");
    }
    // Some writers store a terminating NUL.
    while (value.endsWith('\0'))
        value.chop(1);
    return QString::fromUtf8(value).split(u',', Qt::SkipEmptyParts);
}

void writeFileTagNames(const QString& path, const QStringList& tagNames)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    if (tagNames.isEmpty()) {
        if (::removexattr(encodedPath.constData(), tagsAttribute) != 0 && errno != ENODATA)
            throwErrno("removexattr");
        return;
    }
    const QByteArray value = tagNames.join(u',').toUtf8();
    if (::setxattr(encodedPath.constData(), tagsAttribute, value.constData(), size_t(value.size()), 0) != 0)
        throwErrno("setxattr");
}

} // namespace kestrum
