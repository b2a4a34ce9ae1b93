#include "Kestrum/xmp/XMPWorkflowPatch.h"

#include "Kestrum/xmp/PatchFields.h"

namespace kestrum {

namespace {

using detail::patchField;
using P = XMPWorkflowPatch;
using R = XMPWorkflow;

constexpr auto kFields =
    std::tuple{patchField(&R::rating, &P::rating),           patchField(&R::label, &P::label),
               patchField(&R::creatorTool, &P::creatorTool), patchField(&R::createDate, &P::createDate),
               patchField(&R::modifyDate, &P::modifyDate),   patchField(&R::metadataDate, &P::metadataDate)};

} // namespace

XMPWorkflowPatch XMPWorkflowPatch::difference(const XMPWorkflow& base, const XMPWorkflow& target)
{
    return detail::patchDifference<XMPWorkflowPatch>(base, target, kFields);
}

bool XMPWorkflowPatch::isEmpty() const
{
    return detail::patchIsEmpty(*this, kFields);
}

void XMPWorkflowPatch::applyTo(XMPWorkflow& workflow) const
{
    detail::applyPatch(*this, workflow, kFields);
}

bool operator==(const XMPWorkflowPatch& a, const XMPWorkflowPatch& b)
{
    return detail::patchesEqual(a, b, kFields);
}

} // namespace kestrum
