#include "Kestrum/xmp/XMPWorkflowXMPReader.h"

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/XMPValueReader.h"

#include <cmath>

namespace kestrum {
namespace {

// xmp:Rating as an integer, else as a real cut toward zero; nothing for a
// real that is not finite or has no 64-bit integer part.
std::optional<std::int64_t> storedRating(const XMPValueReader& read)
{
    if (const std::optional<std::int64_t> rating = read.integer(XMPNamespace::xmp, "Rating"))
        return rating;
    const std::optional<double> real = read.real(XMPNamespace::xmp, "Rating");
    if (!real || !std::isfinite(*real))
        return std::nullopt;
    const double whole = std::trunc(*real);
    // 2^63 is exactly representable; every double below it in magnitude fits.
    constexpr double limit = 9223372036854775808.0;
    if (whole >= limit || whole < -limit)
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

} // namespace

XMPWorkflow readXMPWorkflow(const XMPMeta& meta)
{
    using namespace XMPNamespace;
    const XMPValueReader read(meta);
    XMPWorkflow workflow;
    const std::optional<std::int64_t> pick = read.integer(dynamicMedia, "pick");
    workflow.rating = pick == -1 ? std::optional<std::int64_t>(-1) : storedRating(read);
    if (const std::optional<QString> label = read.text(xmp, "Label"))
        workflow.label = colorLabelFromRawValue(*label);
    workflow.creatorTool = read.text(xmp, "CreatorTool");
    workflow.softwareAgent = read.text(xmpMM, "History[last()]/stEvt:softwareAgent");
    workflow.createDate = read.date(xmp, "CreateDate");
    workflow.modifyDate = read.date(xmp, "ModifyDate");
    workflow.metadataDate = read.date(xmp, "MetadataDate");
    return workflow;
}

} // namespace kestrum
