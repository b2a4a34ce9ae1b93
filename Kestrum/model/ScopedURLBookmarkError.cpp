#include "Kestrum/model/ScopedURLBookmarkError.h"

namespace kestrum {

ScopedURLBookmarkError::ScopedURLBookmarkError(Kind kind, QString path, QString reason)
    : kind(kind), path(std::move(path)), reason(std::move(reason))
{
}

QString ScopedURLBookmarkError::message() const
{
    switch (kind) {
    case Kind::invalidBookmark:
        return QStringLiteral("The bookmark data isn’t in the correct format.");
    case Kind::notLocalFile:
        return QStringLiteral("Only local files and folders can be bookmarked: “%1”.").arg(path);
    case Kind::fileNotFound:
        return QStringLiteral("The file “%1” doesn’t exist.").arg(path);
    case Kind::fileUnreadable:
        return QStringLiteral("The file “%1” couldn’t be read: %2").arg(path, reason);
    }
    return {};
}

} // namespace kestrum
