#include "app/state/FTPServerPasswordKeychainError.h"

namespace vantrel {

QString FTPServerPasswordKeychainError::message() const
{
    return QStringLiteral("The operation couldn\u2019t be completed. (FTPServerPasswordKeychainError error %1.)")
        .arg(static_cast<int>(kind));
}

} // namespace vantrel
