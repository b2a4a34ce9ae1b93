#include "Kestrum/metadata/FileReplacement.h"

#include "Kestrum/core/ExtendedAttributes.h"
#include "Kestrum/core/TemporarySibling.h"

#include "Kestrum/model/PathText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kestrum {

namespace {

QUrl siblingURL(const QUrl& target, const QString& name)
{
    return QUrl::fromLocalFile(QDir(QFileInfo(target.toLocalFile()).path()).filePath(name));
}

std::filesystem::path fileSystemPath(const QUrl& url)
{
    return std::filesystem::path(QFile::encodeName(url.toLocalFile()).toStdString());
}

[[noreturn]] void throwFileSystemError(const char* operation, const std::filesystem::path& first,
                                       const std::filesystem::path& second, int errorNumber)
{
    throw std::filesystem::filesystem_error(operation, first, second,
                                            std::error_code(errorNumber, std::generic_category()));
}

} // namespace

QUrl temporarySiblingURL(const QUrl& target)
{
    const QString extension = pathExtension(target.toLocalFile());
    return siblingURL(target, extension.isEmpty() ? temporarySiblingName() : temporarySiblingName(extension));
}

QUrl temporarySiblingURLWithDot(const QUrl& target)
{
    return siblingURL(target, temporarySiblingName(pathExtension(target.toLocalFile())));
}

QUrl temporarySiblingURL(const QUrl& target, const QString& extension)
{
    return siblingURL(target, temporarySiblingName(extension));
}

void writeReplacementBytes(const QUrl& replacement, const QByteArray& bytes)
{
    const std::filesystem::path path = fileSystemPath(replacement);
    const auto fail = [&](int errorNumber) {
        throw std::system_error(errorNumber, std::generic_category(), path.string());
    };
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        fail(errno);
    const auto removeAndFail = [&](int errorNumber) {
        ::unlink(path.c_str());
        fail(errorNumber);
    };
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // A write that takes no byte without an error has no cause to
            // tell but the device's.
            const int errorNumber = count < 0 ? errno : EIO;
            ::close(fd);
            removeAndFail(errorNumber);
        }
        written += count;
    }
    if (::close(fd) != 0)
        removeAndFail(errno);
}

void removeItemIgnoringErrors(const QUrl& file)
{
    std::error_code ignored;
    std::filesystem::remove(fileSystemPath(file), ignored);
}

void replaceItem(const QUrl& target, const QUrl& replacement)
{
    const std::filesystem::path targetPath = fileSystemPath(target);
    const std::filesystem::path replacementPath = fileSystemPath(replacement);

    struct stat targetStatus {};
    if (::stat(targetPath.c_str(), &targetStatus) != 0)
        throwFileSystemError("replace item", targetPath, replacementPath, errno);

    const int fd = ::open(replacementPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        throwFileSystemError("replace item", targetPath, replacementPath, errno);
    const auto failWith = [&](int errorNumber) {
        ::close(fd);
        throwFileSystemError("replace item", targetPath, replacementPath, errorNumber);
    };
    if (::fsync(fd) != 0)
        failWith(errno);
    if (::fchmod(fd, targetStatus.st_mode & 07777) != 0)
        failWith(errno);
    // Only a privileged process may give a file away; otherwise the new file
    // keeps our ownership, as any rewrite by the owner would.
    (void)::fchown(fd, targetStatus.st_uid, targetStatus.st_gid);
    ExtendedAttributes::ofPath(targetPath.c_str()).applyToDescriptor(fd);
    ::close(fd);

    if (::rename(replacementPath.c_str(), targetPath.c_str()) != 0)
        throwFileSystemError("replace item", targetPath, replacementPath, errno);
}

} // namespace kestrum
