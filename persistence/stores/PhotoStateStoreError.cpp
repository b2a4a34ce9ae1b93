#include "persistence/stores/PhotoStateStoreError.h"

namespace vantrel::persistence {

QString PhotoStateStoreError::message() const
{
    return QStringLiteral("The operation couldn\u2019t be completed. (PhotoStateStoreError error %1.)")
        .arg(static_cast<int>(kind));
}

} // namespace vantrel::persistence
