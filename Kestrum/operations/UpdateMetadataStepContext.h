#pragma once

#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

namespace kestrum {

// An XMP metadata patch for the operation's subject on its source, with the
// policy of where the source writes it. The item and the source are the
// operation's subject; the runner sends one metadata update for the item.
class UpdateMetadataStepContext {
public:
    UpdateMetadataStepContext(XMPPayloadPatch patch, XMPWritePolicy writePolicy)
        : patch_(std::move(patch)), writePolicy_(writePolicy)
    {
    }

    const XMPPayloadPatch& patch() const { return patch_; }
    const XMPWritePolicy& writePolicy() const { return writePolicy_; }

private:
    XMPPayloadPatch patch_;
    XMPWritePolicy writePolicy_;
};

} // namespace kestrum
