#include "app/state/FTPSourceAssemblyError.h"

namespace vantrel {

QString FTPSourceAssemblyError::message() const
{
    return QStringLiteral("The operation couldn\u2019t be completed. (FTPSourceAssemblyError error %1.)")
        .arg(static_cast<int>(kind));
}

} // namespace vantrel
