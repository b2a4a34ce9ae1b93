#include "Kestrum/filesystem/FilesystemFileTransfer.h"

#include "Kestrum/core/ExtendedAttributes.h"
#include "Kestrum/core/TemporarySibling.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace kestrum {

namespace {

[[noreturn]] void throwError(int code, const char* what, const QString& source, const QString& destination = {})
{
    std::string message = std::string(what) + " '" + source.toStdString() + "'";
    if (!destination.isEmpty())
        message += " to '" + destination.toStdString() + "'";
    throw std::system_error(code, std::generic_category(), message);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Renames without replacing; false with errno set on failure. File systems
// without the no-replace flag get a hard link and an unlink for files, which
// refuses an existing destination as well, and an existence test followed by
// a plain rename for folders.
bool renameWithoutReplacing(const QByteArray& source, const QByteArray& destination)
{
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;

    struct stat info {};
    if (::lstat(source.constData(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) && ::link(source.constData(), destination.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    if (!S_ISDIR(info.st_mode) && (errno == EEXIST || errno == EXDEV || errno == ENOENT))
        return false;
    struct stat existing {};
    if (::lstat(destination.constData(), &existing) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), destination.constData()) == 0;
}

bool copyBytes(int from, int to)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(from, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t written = 0; written < count;) {
            const ssize_t chunk = ::write(to, buffer + written, size_t(count - written));
            if (chunk < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            written += chunk;
        }
    }
}

// Copies `source` into a new hidden file beside `destination` and returns
// its path; throws after removing it again on failure. The copy is flushed
// but stays open in `output`, and `sourceTimes` receives the source's access
// and modification times: they are given to the copy only once it has its
// name, since a temporary with an old modification time is taken for the
// leftover of an interrupted copy (StaleTemporaryCleanup.h).
QByteArray copyToTemporarySibling(const QString& source, const QString& destination, Descriptor& output,
                                  struct timespec (&sourceTimes)[2])
{
    const QByteArray sourcePath = QFile::encodeName(source);
    Descriptor input(::open(sourcePath.constData(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0)
        throwError(errno, "Could not open", source);
    struct stat info {};
    if (::fstat(input.get(), &info) != 0)
        throwError(errno, "Could not read", source);
    if (!S_ISREG(info.st_mode))
        throwError(EISDIR, "Could not copy", source, destination);
    sourceTimes[0] = info.st_atim;
    sourceTimes[1] = info.st_mtim;

    const qsizetype slash = destination.lastIndexOf(u'/');
    const QString temporary = destination.left(slash + 1) + temporarySiblingName();
    const QByteArray temporaryPath = QFile::encodeName(temporary);
    // Owner-writable until the copy is complete, so that the attributes can
    // be set; the source's mode follows at the end.
    output.reset(::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (output.get() < 0)
        throwError(errno, "Could not create", temporary);

    bool copied = copyBytes(input.get(), output.get());
    int failure = copied ? 0 : errno;
    struct stat written {};
    if (copied && (::fstat(output.get(), &written) != 0 || written.st_size != info.st_size)) {
        copied = false;
        failure = EIO;
    }
    if (copied) {
        ExtendedAttributes::ofDescriptor(input.get()).applyToDescriptor(output.get());
        ::fchmod(output.get(), info.st_mode & 07777);
        if (::fsync(output.get()) != 0) {
            copied = false;
            failure = errno;
        }
    }
    if (!copied) {
        output.close();
        ::unlink(temporaryPath.constData());
        throwError(failure, "Could not copy", source, destination);
    }
    return temporaryPath;
}

} // namespace

void moveItemWithoutReplacing(const QString& source, const QString& destination)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    if (renameWithoutReplacing(from, to))
        return;
    if (errno != EXDEV)
        throwError(errno, "Could not move", source, destination);

    copyFileWithoutReplacing(source, destination);
    if (::unlink(from.constData()) != 0) {
        const int failure = errno;
        // The source stays: take the copy back so that the file exists once.
        ::unlink(to.constData());
        throwError(failure, "Could not remove", source);
    }
}

void copyFileWithoutReplacing(const QString& source, const QString& destination)
{
    Descriptor output(-1);
    struct timespec sourceTimes[2]{};
    const QByteArray temporary = copyToTemporarySibling(source, destination, output, sourceTimes);
    const QByteArray to = QFile::encodeName(destination);
    if (!renameWithoutReplacing(temporary, to)) {
        const int failure = errno;
        output.close();
        ::unlink(temporary.constData());
        throwError(failure, "Could not copy", source, destination);
    }
    ::futimens(output.get(), sourceTimes);
    if (output.close() != 0) {
        const int failure = errno;
        ::unlink(to.constData());
        throwError(failure, "Could not copy", source, destination);
    }
}

} // namespace kestrum
