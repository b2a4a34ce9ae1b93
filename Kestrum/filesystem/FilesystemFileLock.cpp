#include "Kestrum/filesystem/FilesystemFileLock.h"

#include <QFile>

#include <cerrno>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace kestrum {

std::optional<bool> readUserImmutable(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

void setUserImmutable(const QString& path, bool isUserImmutable)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (::stat(encoded.constData(), &info) != 0)
        throw std::system_error(errno, std::generic_category(),
                                "Could not read the lock of '" + path.toStdString() + "'");
    const mode_t mode = info.st_mode & 07777;
    const mode_t wanted = isUserImmutable ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (wanted != mode && ::chmod(encoded.constData(), wanted) != 0)
        throw std::system_error(errno, std::generic_category(),
                                (isUserImmutable ? "Could not lock '" : "Could not unlock '") + path.toStdString() +
                                    "'");
}

} // namespace kestrum
