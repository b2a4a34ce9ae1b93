#include "persistence/stores/FTPServerStoreError.h"

namespace vantrel::persistence {

QString FTPServerStoreError::message() const
{
    return QStringLiteral("The operation couldn\u2019t be completed. (FTPServerStoreError error %1.)")
        .arg(static_cast<int>(kind));
}

} // namespace vantrel::persistence
