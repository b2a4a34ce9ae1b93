#pragma once

#include "Kestrum/metadata/XMPWorkflow.h"
#include "Kestrum/model/ColorLabel.h"
#include "Kestrum/xmp/XMPPatchValue.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace kestrum {

// The change of an item's workflow block. The software agent of the record
// has no patch field: no patch sets or removes it.
struct XMPWorkflowPatch {
    XMPPatchValue<std::int64_t> rating{};
    XMPPatchValue<ColorLabel> label{}; // `none` is a value like any other
    XMPPatchValue<QString> creatorTool{};
    XMPPatchValue<QDateTime> createDate{};
    XMPPatchValue<QDateTime> modifyDate{};
    XMPPatchValue<QDateTime> metadataDate{};

    // Every field `unchanged` (the same as a default-built patch).
    static XMPWorkflowPatch empty() { return {}; }

    // The patch that turns `base` into `target`, field by field; a change of
    // the software agent gives no patch value.
    static XMPWorkflowPatch difference(const XMPWorkflow& base, const XMPWorkflow& target);

    // True when every field is `unchanged`; no record is looked at.
    bool isEmpty() const;

    // Sets, removes or keeps each patched field of `workflow`.
    void applyTo(XMPWorkflow& workflow) const;

    // Same case per field; set values compared by their kind's equality
    // (texts by canonical equivalence, dates as instants).
    friend bool operator==(const XMPWorkflowPatch& a, const XMPWorkflowPatch& b);
};

} // namespace kestrum
