#pragma once

// The file system's own immutable flag (chattr +i), which even the superuser
// cannot rename, remove or write through: the tests use it to make a single
// file operation fail. Setting it needs the privilege to do so; tests skip
// when it is missing.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vantrel::test {

inline bool setImmutableFlag(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Holds the flag on a path for its lifetime.
class ImmutableFlag {
public:
    explicit ImmutableFlag(QString path) : path_(std::move(path)), held_(setImmutableFlag(path_, true)) {}
    ~ImmutableFlag()
    {
        if (held_)
            setImmutableFlag(path_, false);
    }
    ImmutableFlag(const ImmutableFlag&) = delete;
    ImmutableFlag& operator=(const ImmutableFlag&) = delete;
    bool held() const { return held_; }

private:
    QString path_;
    bool held_;
};

} // namespace vantrel::test

#define REQUIRE_IMMUTABLE_FLAG(flag)                                                                                   \
    if (!(flag).held())                                                                                                \
    GTEST_SKIP() << "the immutable flag cannot be set here"
