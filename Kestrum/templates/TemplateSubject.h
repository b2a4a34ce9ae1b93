#pragma once

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/VideoMetadata.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <optional>

namespace kestrum {

// What a template is rendered for: the item with its files, its metadata as
// currently known, and the EXIF and video facts of its main file when they
// were read. Without EXIF data or video metadata the variables that depend
// on them simply have no value.
struct TemplateSubject {
    Cullable cullable{};
    XMPPayload xmpPayload{};
    std::optional<EXIFData> exif{};
    std::optional<VideoMetadata> video{};
};

} // namespace kestrum
