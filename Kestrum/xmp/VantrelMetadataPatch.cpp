#include "Kestrum/xmp/VantrelMetadataPatch.h"

#include "Kestrum/xmp/PatchFields.h"

namespace kestrum {

namespace {

using detail::patchField;
using P = VantrelMetadataPatch;
using R = VantrelMetadata;

constexpr auto kFields =
    std::tuple{patchField(&R::isFlagged, &P::isFlagged), patchField(&R::isFavorite, &P::isFavorite),
               patchField(&R::stackId, &P::stackId), patchField(&R::stackPosition, &P::stackPosition)};

} // namespace

VantrelMetadataPatch VantrelMetadataPatch::difference(const VantrelMetadata& base, const VantrelMetadata& target)
{
    return detail::patchDifference<VantrelMetadataPatch>(base, target, kFields);
}

bool VantrelMetadataPatch::isEmpty() const
{
    return detail::patchIsEmpty(*this, kFields);
}

void VantrelMetadataPatch::applyTo(VantrelMetadata& metadata) const
{
    detail::applyPatch(*this, metadata, kFields);
}

bool operator==(const VantrelMetadataPatch& a, const VantrelMetadataPatch& b)
{
    return detail::patchesEqual(a, b, kFields);
}

} // namespace kestrum
