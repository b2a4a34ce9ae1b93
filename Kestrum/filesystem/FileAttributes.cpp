#include "Kestrum/filesystem/FileAttributes.h"

#include "Kestrum/model/FileTags.h"
#include "Kestrum/model/FinderLabel.h"

#include <QFile>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace kestrum {

namespace {

QDateTime dateOf(const struct statx_timestamp& stamp)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(stamp.tv_sec) * 1000 + stamp.tv_nsec / 1000000, Qt::UTC);
}

} // namespace

FileAttributes FileAttributes::read(const QString& path)
{
    FileAttributes attributes;
    const QByteArray encoded = QFile::encodeName(path);
    struct statx status {};
    if (::statx(AT_FDCWD, encoded.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return attributes;
    attributes.isKnown = true;
    attributes.isRegularFile = S_ISREG(status.stx_mode);
    attributes.isDirectory = S_ISDIR(status.stx_mode);
    attributes.totalFileSize = qint64(status.stx_size);
    attributes.isUserImmutable = (status.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (status.stx_mask & STATX_MTIME)
        attributes.modificationDate = dateOf(status.stx_mtime);
    if (status.stx_mask & STATX_BTIME)
        attributes.creationDate = dateOf(status.stx_btime);
    // Most files carry no tags: ask for the attribute's size first, which
    // fails cheaply when there is none.
    const ssize_t tagsSize = ::getxattr(encoded.constData(), "user.xdg.tags", nullptr, 0);
    if (tagsSize > 0) {
        try {
            attributes.tagNames = readFileTagNames(path);
        } catch (const std::exception&) {
            attributes.tagNames.clear();
        }
    }
    if (tagsSize >= 0 || errno == ENODATA)
        attributes.labelNumber = rawValue(finderLabelFromTagNames(attributes.tagNames));
    return attributes;
}

} // namespace kestrum
