#include "Kestrum/xmp/VantrelMetadataPatch.h"

#include "Kestrum/xmp/PatchFields.h"

namespace kestrum {

namespace {

using detail::patchField;

constexpr auto kVantrelMetadataPatchFields =
    std::tuple{patchField(&VantrelMetadata::isFlagged, &VantrelMetadataPatch::isFlagged),
               patchField(&VantrelMetadata::isFavorite, &VantrelMetadataPatch::isFavorite),
               patchField(&VantrelMetadata::stackId, &VantrelMetadataPatch::stackId),
               patchField(&VantrelMetadata::stackPosition, &VantrelMetadataPatch::stackPosition)};

} // namespace

VantrelMetadataPatch VantrelMetadataPatch::difference(const VantrelMetadata& base, const VantrelMetadata& target)
{
    return detail::patchDifference<VantrelMetadataPatch>(base, target, kVantrelMetadataPatchFields);
}

bool VantrelMetadataPatch::isEmpty() const
{
    return detail::patchIsEmpty(*this, kVantrelMetadataPatchFields);
}

void VantrelMetadataPatch::applyTo(VantrelMetadata& metadata) const
{
    detail::applyPatch(*this, metadata, kVantrelMetadataPatchFields);
}

bool operator==(const VantrelMetadataPatch& a, const VantrelMetadataPatch& b)
{
    return detail::patchesEqual(a, b, kVantrelMetadataPatchFields);
}

} // namespace kestrum
