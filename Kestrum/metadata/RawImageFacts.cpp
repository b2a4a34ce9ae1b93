#include "Kestrum/metadata/RawImageFacts.h"

#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/LibRawHandle.h"

namespace kestrum {

void RawImageFacts::applyTo(EXIFData& data) const
{
    if (width == 0 || height == 0)
        return;
    data.imageWidth = width;
    data.imageHeight = height;
    if (shutterSeconds > 0)
        data.exposureTime = shutterSeconds;
    const bool fileDeclaredSpace =
        data.colorSpace == EXIFColorSpace::sRGB || data.colorSpace == EXIFColorSpace::adobeRGB;
    if (colorSpace && !fileDeclaredSpace)
        data.colorSpace = colorSpace;
}

std::optional<RawImageFacts> readRawImageFacts(const QString& localPath)
{
    if (localPath.isEmpty())
        return std::nullopt;
    LibRawHandle handle;
    if (!handle || handle.open(localPath) != LIBRAW_SUCCESS)
        return std::nullopt;
    RawImageFacts facts;
    facts.width = handle->sizes.width;
    facts.height = handle->sizes.height;
    facts.shutterSeconds = double(handle->other.shutter);
    switch (handle->color.ExifColorSpace) {
    case LIBRAW_COLORSPACE_sRGB:
        facts.colorSpace = EXIFColorSpace::sRGB;
        break;
    case LIBRAW_COLORSPACE_AdobeRGB:
        facts.colorSpace = EXIFColorSpace::adobeRGB;
        break;
    default:
        break;
    }
    return facts;
}

} // namespace kestrum
