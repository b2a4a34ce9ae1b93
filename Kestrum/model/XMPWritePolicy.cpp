#include "Kestrum/model/XMPWritePolicy.h"

#include <QString>

namespace kestrum {

std::optional<XMPWritePlacement> XMPWritePolicy::placementForExtension(QStringView extension) const
{
    const QString lowered = extension.toString().toLower();
    if (lowered == u"jpg" || lowered == u"jpeg")
        return jpeg;
    if (lowered == u"heic" || lowered == u"heif" || lowered == u"hif")
        return heif;
    if (lowered == u"dng")
        return dng;
    return std::nullopt;
}

} // namespace kestrum
