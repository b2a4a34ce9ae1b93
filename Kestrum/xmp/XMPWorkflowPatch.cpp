#include "Kestrum/xmp/XMPWorkflowPatch.h"

#include "Kestrum/xmp/PatchFields.h"

namespace kestrum {

namespace {

using detail::patchField;

constexpr auto kXMPWorkflowPatchFields =
    std::tuple{patchField(&XMPWorkflow::rating, &XMPWorkflowPatch::rating),
               patchField(&XMPWorkflow::label, &XMPWorkflowPatch::label),
               patchField(&XMPWorkflow::creatorTool, &XMPWorkflowPatch::creatorTool),
               patchField(&XMPWorkflow::createDate, &XMPWorkflowPatch::createDate),
               patchField(&XMPWorkflow::modifyDate, &XMPWorkflowPatch::modifyDate),
               patchField(&XMPWorkflow::metadataDate, &XMPWorkflowPatch::metadataDate)};

} // namespace

XMPWorkflowPatch XMPWorkflowPatch::difference(const XMPWorkflow& base, const XMPWorkflow& target)
{
    return detail::patchDifference<XMPWorkflowPatch>(base, target, kXMPWorkflowPatchFields);
}

bool XMPWorkflowPatch::isEmpty() const
{
    return detail::patchIsEmpty(*this, kXMPWorkflowPatchFields);
}

void XMPWorkflowPatch::applyTo(XMPWorkflow& workflow) const
{
    detail::applyPatch(*this, workflow, kXMPWorkflowPatchFields);
}

bool operator==(const XMPWorkflowPatch& a, const XMPWorkflowPatch& b)
{
    return detail::patchesEqual(a, b, kXMPWorkflowPatchFields);
}

} // namespace kestrum
