#include "persistence/base/DatabaseFileError.h"

#include <utility>

namespace vantrel::persistence {

DatabaseFileError::DatabaseFileError(Kind kind, QString path, QString detail)
    : kind(kind), path(std::move(path)), detail(std::move(detail))
{
}

QString DatabaseFileError::message() const
{
    QString text;
    switch (kind) {
    case Kind::folderUnavailable:
        text = QStringLiteral("The folder \u201c%1\u201d could not be created.").arg(path);
        break;
    case Kind::removalFailed:
        text = QStringLiteral("The file \u201c%1\u201d could not be removed.").arg(path);
        break;
    case Kind::setAsideFailed:
        text = QStringLiteral("The file \u201c%1\u201d could not be set aside.").arg(path);
        break;
    }
    if (!detail.isEmpty())
        text += u' ' + detail;
    return text;
}

} // namespace vantrel::persistence
