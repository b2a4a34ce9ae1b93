#include "app/tabs/TabSessionDecodingError.h"

namespace vantrel {

TabSessionDecodingError::TabSessionDecodingError(Kind kind, QStringList codingPath, QString description)
    : kind(kind), codingPath(std::move(codingPath)), description(std::move(description))
{
}

QString TabSessionDecodingError::message() const
{
    if (codingPath.isEmpty())
        return description;
    return QStringLiteral("%1 (at %2)").arg(description, codingPath.join(QLatin1Char('.')));
}

} // namespace vantrel
