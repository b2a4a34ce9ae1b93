#include "Kestrum/templates/CodeReplacementFileReadError.h"

namespace kestrum {

CodeReplacementFileReadError::CodeReplacementFileReadError(Kind kind, QString path, QString reason)
    : kind(kind), path(std::move(path)), reason(std::move(reason))
{
}

QString CodeReplacementFileReadError::message() const
{
    switch (kind) {
    case Kind::fileNotFound:
        return QStringLiteral("The file “%1” couldn’t be opened because there is no such file.").arg(path);
    case Kind::permissionDenied:
        return QStringLiteral("The file “%1” couldn’t be opened because you don’t have permission to view it.")
            .arg(path);
    case Kind::notLocalFile:
        return QStringLiteral("The location “%1” is not a local file.").arg(path);
    case Kind::readFailed:
        return QStringLiteral("The file “%1” couldn’t be read: %2").arg(path, reason);
    }
    return {};
}

} // namespace kestrum
