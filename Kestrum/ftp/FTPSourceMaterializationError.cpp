#include "Kestrum/ftp/FTPSourceMaterializationError.h"

namespace kestrum {

QString FTPSourceMaterializationError::message() const
{
    switch (kind) {
    case Kind::invalidAssetReference:
        return QStringLiteral("The FTP source asset is invalid.");
    case Kind::noEligibleAssets:
        return QStringLiteral("The FTP source has no eligible assets.");
    case Kind::downloadFailed:
        return QStringLiteral("The FTP source asset could not be downloaded.");
    }
    return {};
}

} // namespace kestrum
