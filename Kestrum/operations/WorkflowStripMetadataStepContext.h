#pragma once

#include "Kestrum/metadata/StripMetadataOptions.h"

namespace kestrum {

// Removes GPS data, culling data, or all IPTC and XMP metadata from the
// materialised files and the metadata track.
class WorkflowStripMetadataStepContext {
public:
    WorkflowStripMetadataStepContext(StripMetadataOptions options, bool appliesToOriginalFiles)
        : options_(options), appliesToOriginalFiles_(appliesToOriginalFiles)
    {
    }

    const StripMetadataOptions& options() const { return options_; }
    bool appliesToOriginalFiles() const { return appliesToOriginalFiles_; }

private:
    StripMetadataOptions options_;
    bool appliesToOriginalFiles_;
};

} // namespace kestrum
