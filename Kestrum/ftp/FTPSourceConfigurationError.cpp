#include "Kestrum/ftp/FTPSourceConfigurationError.h"

namespace kestrum {

QString FTPSourceConfigurationError::message() const
{
    return QStringLiteral("The operation couldn\u2019t be completed. (FTPSourceConfigurationError error %1.)")
        .arg(static_cast<int>(kind));
}

} // namespace kestrum
