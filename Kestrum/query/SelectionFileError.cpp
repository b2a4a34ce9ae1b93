#include "Kestrum/query/SelectionFileError.h"

#include <utility>

namespace kestrum {

SelectionFileError::SelectionFileError(Kind kind, QString path, QString detail)
    : kind(kind), path(std::move(path)), detail(std::move(detail))
{
}

QString SelectionFileError::message() const
{
    switch (kind) {
    case Kind::readFailed:
        return QStringLiteral("The selection file “%1” couldn’t be read: %2.").arg(path, detail);
    case Kind::notUTF8:
        return QStringLiteral("The selection file “%1” couldn’t be read because it isn’t UTF-8 text.").arg(path);
    case Kind::writeFailed:
        return QStringLiteral("The selection file “%1” couldn’t be saved: %2.").arg(path, detail);
    }
    return {};
}

} // namespace kestrum
