#include "Kestrum/camera/ImageCaptureCameraMaterializationError.h"

namespace kestrum {

QString ImageCaptureCameraMaterializationError::message() const
{
    switch (kind) {
    case Kind::noEligibleAssets:
        return QStringLiteral("The camera item has no eligible media assets.");
    case Kind::assetUnavailable:
        return QStringLiteral("The media asset is no longer available on the camera.");
    case Kind::downloadFailed:
        return QStringLiteral("The media asset could not be downloaded from the camera.");
    }
    return {};
}

} // namespace kestrum
