#include "Kestrum/xmp/XMPCropXMPReader.h"

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/XMPValueReader.h"

namespace kestrum {

XMPCrop readXMPCrop(const XMPMeta& meta)
{
    constexpr auto crs = XMPNamespace::cameraRawSettings;
    const XMPValueReader read(meta);
    XMPCrop crop;
    crop.hasCrop = read.boolean(crs, "HasCrop");
    crop.alreadyApplied = read.boolean(crs, "AlreadyApplied");
    crop.left = read.real(crs, "CropLeft");
    crop.top = read.real(crs, "CropTop");
    crop.right = read.real(crs, "CropRight");
    crop.bottom = read.real(crs, "CropBottom");
    crop.angle = read.real(crs, "CropAngle");
    crop.constrainToWarp = read.integer(crs, "CropConstrainToWarp");
    return crop;
}

} // namespace kestrum
