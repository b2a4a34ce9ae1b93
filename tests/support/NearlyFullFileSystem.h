#pragma once

// A small tmpfs of a test's own, filled until only a given number of bytes
// is free: writes there fail as on a nearly full disk ("No space left on
// device"). Mounting needs root, which the test runs here and in CI have;
// elsewhere the file system is not mounted and the test skips with
// skipReason().

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vantrel::test {

class NearlyFullFileSystem {
public:
    // A tmpfs of `size` bytes at path(), empty until fill() is called.
    explicit NearlyFullFileSystem(qint64 size)
    {
        const QByteArray mountPoint = QFile::encodeName(mountPoint_.path());
        const QByteArray options = "size=" + QByteArray::number(size);
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, options.constData()) != 0) {
            skipReason_ = QStringLiteral("Cannot mount a small tmpfs to fill (%1); it needs root")
                              .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mounted_ = true;
    }
    ~NearlyFullFileSystem()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(mountPoint_.path()).constData(), MNT_DETACH);
    }
    NearlyFullFileSystem(const NearlyFullFileSystem&) = delete;
    NearlyFullFileSystem& operator=(const NearlyFullFileSystem&) = delete;

    bool isMounted() const { return mounted_; }
    QString skipReason() const { return skipReason_; }
    QString path() const { return mountPoint_.path(); }
    QString filePath(const QString& name) const { return mountPoint_.filePath(name); }

    // The bytes free for new data now.
    qint64 freeBytes() const
    {
        struct statvfs status {};
        if (::statvfs(QFile::encodeName(path()).constData(), &status) != 0)
            return -1;
        return qint64(status.f_bavail) * qint64(status.f_frsize);
    }

    // Fills the file system with a filler file until `freeBytes` (a
    // multiple of the page size) are left free.
    void fill(qint64 freeBytes) const
    {
        const QByteArray filler = QFile::encodeName(mountPoint_.filePath(QStringLiteral("filler")));
        const int descriptor = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return;
        const QByteArray chunk(4096, 'x');
        qint64 written = 0;
        while (::write(descriptor, chunk.constData(), size_t(chunk.size())) == chunk.size())
            written += chunk.size();
        [[maybe_unused]] const int ignored = ::ftruncate(descriptor, written > freeBytes ? written - freeBytes : 0);
        ::close(descriptor);
    }

private:
    QTemporaryDir mountPoint_;
    bool mounted_ = false;
    QString skipReason_;
};

} // namespace vantrel::test
