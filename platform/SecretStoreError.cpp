#include "platform/SecretStoreError.h"

namespace vantrel {

QString SecretStoreError::message() const
{
    return QStringLiteral("The password store failed (status %1): %2").arg(status).arg(detail);
}

} // namespace vantrel
