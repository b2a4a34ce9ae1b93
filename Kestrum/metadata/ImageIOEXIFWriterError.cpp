#include "Kestrum/metadata/ImageIOEXIFWriterError.h"

#include <utility>

namespace kestrum {

ImageIOEXIFWriterError::ImageIOEXIFWriterError(Kind kind, QString detail) : kind(kind), detail(std::move(detail))
{
}

QString ImageIOEXIFWriterError::message() const
{
    switch (kind) {
    case Kind::unsupportedField:
        return QStringLiteral("ImageIO could not update the EXIF field ") + detail;
    case Kind::writeFailed:
        return QStringLiteral("ImageIO could not write EXIF metadata: ") + detail;
    case Kind::unsupportedFormat:
        return QStringLiteral("ImageIO EXIF writing is not supported for this file format");
    case Kind::unreadableSource:
        return QStringLiteral("The image could not be opened");
    case Kind::unavailableMetadata:
        return QStringLiteral("The image metadata could not be read");
    case Kind::cannotCreateDestination:
        return QStringLiteral("An image destination could not be created");
    }
    return {};
}

} // namespace kestrum
