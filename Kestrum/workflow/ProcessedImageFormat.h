#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>

namespace kestrum {

// The file format of a rendered image; stored by its case name.
KESTRUM_ENUM(ProcessedImageFormat, jpeg, heif)

// "jpg" or "heic".
inline QString fileExtension(ProcessedImageFormat format)
{
    return format == ProcessedImageFormat::heif ? QStringLiteral("heic") : QStringLiteral("jpg");
}

} // namespace kestrum
