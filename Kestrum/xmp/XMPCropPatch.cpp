#include "Kestrum/xmp/XMPCropPatch.h"

#include "Kestrum/xmp/PatchFields.h"

namespace kestrum {

namespace {

using detail::patchField;
using P = XMPCropPatch;
using R = XMPCrop;

constexpr auto kFields =
    std::tuple{patchField(&R::hasCrop, &P::hasCrop), patchField(&R::alreadyApplied, &P::alreadyApplied),
               patchField(&R::left, &P::left),       patchField(&R::top, &P::top),
               patchField(&R::right, &P::right),     patchField(&R::bottom, &P::bottom),
               patchField(&R::angle, &P::angle),     patchField(&R::constrainToWarp, &P::constrainToWarp)};

} // namespace

XMPCropPatch XMPCropPatch::difference(const XMPCrop& base, const XMPCrop& target)
{
    return detail::patchDifference<XMPCropPatch>(base, target, kFields);
}

bool XMPCropPatch::isEmpty() const
{
    return detail::patchIsEmpty(*this, kFields);
}

void XMPCropPatch::applyTo(XMPCrop& crop) const
{
    detail::applyPatch(*this, crop, kFields);
}

bool operator==(const XMPCropPatch& a, const XMPCropPatch& b)
{
    return detail::patchesEqual(a, b, kFields);
}

} // namespace kestrum
