#include "Kestrum/model/ScopedURLBookmark.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/model/ScopedURLBookmarkError.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace kestrum {

namespace {

constexpr std::string_view kFormat = "kestrum.bookmark";
constexpr int kVersion = 1;

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
};

// The identity of what `path` names; throws fileNotFound when nothing does.
FileIdentity identityOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            throw ScopedURLBookmarkError(ScopedURLBookmarkError::Kind::fileNotFound, path);
        throw ScopedURLBookmarkError(ScopedURLBookmarkError::Kind::fileUnreadable, path,
                                     QString::fromLocal8Bit(std::strerror(error)));
    }
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

[[noreturn]] void throwInvalid()
{
    throw ScopedURLBookmarkError(ScopedURLBookmarkError::Kind::invalidBookmark);
}

} // namespace

ScopedURLBookmark ScopedURLBookmark::make(const QUrl& location)
{
    const QString localPath = location.isLocalFile() ? location.toLocalFile() : QString();
    if (localPath.isEmpty() || !QDir::isAbsolutePath(localPath))
        throw ScopedURLBookmarkError(ScopedURLBookmarkError::Kind::notLocalFile,
                                     location.toString(QUrl::PreferLocalFile));
    const QString path = QDir::cleanPath(localPath);
    const FileIdentity identity = identityOf(path);
    return {path, identity.device, identity.inode};
}

QByteArray ScopedURLBookmark::encoded() const
{
    Json j = Json::object();
    j["format"] = kFormat;
    j["version"] = kVersion;
    j["path"] = path;
    j["device"] = device;
    j["inode"] = inode;
    return encodeJson(j);
}

ScopedURLBookmark ScopedURLBookmark::decode(const QByteArray& data)
{
    const Json j = Json::parse(data.constBegin(), data.constEnd(), nullptr, /*allow_exceptions=*/false);
    if (!j.is_object())
        throwInvalid();
    const auto format = j.find("format");
    const auto version = j.find("version");
    if (format == j.end() || *format != kFormat || version == j.end() || *version != kVersion)
        throwInvalid();
    const auto path = j.find("path");
    const auto device = j.find("device");
    const auto inode = j.find("inode");
    if (path == j.end() || !path->is_string() || device == j.end() || !device->is_number_unsigned() ||
        inode == j.end() || !inode->is_number_unsigned())
        throwInvalid();

    ScopedURLBookmark bookmark{path->get<QString>(), device->get<quint64>(), inode->get<quint64>()};
    if (!QDir::isAbsolutePath(bookmark.path) || QDir::cleanPath(bookmark.path) != bookmark.path)
        throwInvalid();
    return bookmark;
}

ScopedURLBookmark::Resolution ScopedURLBookmark::resolve() const
{
    const FileIdentity identity = identityOf(path);
    return {QUrl::fromLocalFile(path), identity.device != device || identity.inode != inode};
}

} // namespace kestrum
