#pragma once

#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/model/MediaAssetSelection.h"

namespace kestrum {

// An EXIF correction for the selected files of the operation's subject on
// its source.
class UpdateEXIFStepContext {
public:
    UpdateEXIFStepContext(EXIFPatch patch, MediaAssetSelection selection)
        : patch_(std::move(patch)), selection_(std::move(selection))
    {
    }

    const EXIFPatch& patch() const { return patch_; }
    const MediaAssetSelection& selection() const { return selection_; }

private:
    EXIFPatch patch_;
    MediaAssetSelection selection_;
};

} // namespace kestrum
