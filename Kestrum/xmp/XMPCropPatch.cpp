#include "Kestrum/xmp/XMPCropPatch.h"

#include "Kestrum/xmp/PatchFields.h"

namespace kestrum {

namespace {

using detail::patchField;

constexpr auto kXMPCropPatchFields = std::tuple{patchField(&XMPCrop::hasCrop, &XMPCropPatch::hasCrop),
                                                patchField(&XMPCrop::alreadyApplied, &XMPCropPatch::alreadyApplied),
                                                patchField(&XMPCrop::left, &XMPCropPatch::left),
                                                patchField(&XMPCrop::top, &XMPCropPatch::top),
                                                patchField(&XMPCrop::right, &XMPCropPatch::right),
                                                patchField(&XMPCrop::bottom, &XMPCropPatch::bottom),
                                                patchField(&XMPCrop::angle, &XMPCropPatch::angle),
                                                patchField(&XMPCrop::constrainToWarp, &XMPCropPatch::constrainToWarp)};

} // namespace

XMPCropPatch XMPCropPatch::difference(const XMPCrop& base, const XMPCrop& target)
{
    return detail::patchDifference<XMPCropPatch>(base, target, kXMPCropPatchFields);
}

bool XMPCropPatch::isEmpty() const
{
    return detail::patchIsEmpty(*this, kXMPCropPatchFields);
}

void XMPCropPatch::applyTo(XMPCrop& crop) const
{
    detail::applyPatch(*this, crop, kXMPCropPatchFields);
}

bool operator==(const XMPCropPatch& a, const XMPCropPatch& b)
{
    return detail::patchesEqual(a, b, kXMPCropPatchFields);
}

} // namespace kestrum
