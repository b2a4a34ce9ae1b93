#pragma once

#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/xmp/XMPPayload.h"

namespace kestrum {

// Gives the item its complete target metadata (the workflow's template
// applied to the item's metadata and rendered for it). With
// `writesToMaterializedFiles` false the result is only kept in the
// operation's workflow state for delivery.
class WorkflowApplyIPTCStepContext {
public:
    WorkflowApplyIPTCStepContext(XMPPayload payload, XMPWritePolicy writePolicy, bool writesToMaterializedFiles,
                                 bool appliesToOriginalFiles)
        : payload_(std::move(payload)), writePolicy_(writePolicy),
          writesToMaterializedFiles_(writesToMaterializedFiles), appliesToOriginalFiles_(appliesToOriginalFiles)
    {
    }

    const XMPPayload& payload() const { return payload_; }
    const XMPWritePolicy& writePolicy() const { return writePolicy_; }
    bool writesToMaterializedFiles() const { return writesToMaterializedFiles_; }
    bool appliesToOriginalFiles() const { return appliesToOriginalFiles_; }

private:
    XMPPayload payload_;
    XMPWritePolicy writePolicy_;
    bool writesToMaterializedFiles_;
    bool appliesToOriginalFiles_;
};

} // namespace kestrum
