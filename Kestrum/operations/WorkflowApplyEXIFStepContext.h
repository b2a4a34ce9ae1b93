#pragma once

#include "Kestrum/metadata/EXIFPatch.h"

namespace kestrum {

// Writes an EXIF correction into the materialised files; with
// `appliesToOriginalFiles` also into the original-file outputs and the
// original-files metadata track.
class WorkflowApplyEXIFStepContext {
public:
    WorkflowApplyEXIFStepContext(EXIFPatch patch, bool appliesToOriginalFiles)
        : patch_(std::move(patch)), appliesToOriginalFiles_(appliesToOriginalFiles)
    {
    }

    const EXIFPatch& patch() const { return patch_; }
    bool appliesToOriginalFiles() const { return appliesToOriginalFiles_; }

private:
    EXIFPatch patch_;
    bool appliesToOriginalFiles_;
};

} // namespace kestrum
