#include "Kestrum/model/FinderLabelError.h"

#include <system_error>
#include <utility>

namespace kestrum {

FinderLabelError::FinderLabelError(Kind kind, QString path, int errorNumber)
    : kind(kind), path(std::move(path)), errorNumber(errorNumber)
{
}

QString FinderLabelError::message() const
{
    switch (kind) {
    case Kind::notLocalFile:
        return QStringLiteral("The label can’t be set because “%1” isn’t a local file.").arg(path);
    case Kind::writeFailed:
        return QStringLiteral("The label of “%1” couldn’t be set: %2.")
            .arg(path, QString::fromStdString(std::generic_category().message(errorNumber)));
    }
    return {};
}

} // namespace kestrum
