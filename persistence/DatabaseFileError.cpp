#include "persistence/DatabaseFileError.h"

#include <utility>

namespace vantrel::persistence {

DatabaseFileError::DatabaseFileError(Kind kind, QString path, QString detail)
    : kind(kind), path(std::move(path)), detail(std::move(detail))
{
}

QString DatabaseFileError::message() const
{
    QString text = kind == Kind::folderUnavailable
                       ? QStringLiteral("The folder \u201c%1\u201d could not be created.").arg(path)
                       : QStringLiteral("The file \u201c%1\u201d could not be removed.").arg(path);
    if (!detail.isEmpty())
        text += u' ' + detail;
    return text;
}

} // namespace vantrel::persistence
