#include "Kestrum/renditions/ImageRenditionDecodeError.h"

#include "Kestrum/model/PathText.h"

namespace kestrum {

QString ImageRenditionDecodeError::message() const
{
    switch (kind) {
    case Kind::decodingFailed:
        return QStringLiteral("Could not decode %1.").arg(lastPathComponent(path));
    case Kind::noEmbeddedPreview:
        return QStringLiteral("%1 has no embedded preview.").arg(lastPathComponent(path));
    case Kind::cancelled:
        break;
    }
    return QStringLiteral("Decoding was cancelled.");
}

} // namespace kestrum
