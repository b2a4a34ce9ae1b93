#include "Kestrum/xmp/XMPMetaWriteError.h"

namespace kestrum {

QString XMPMetaWriteError::message() const
{
    return QStringLiteral("The XMP metadata could not be written.");
}

} // namespace kestrum
