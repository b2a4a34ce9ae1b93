#pragma once

#include "Kestrum/xmp/XMPCrop.h"

namespace kestrum {

class XMPMeta;

// The camera-raw crop fields of a document (crs:HasCrop, crs:AlreadyApplied,
// crs:CropLeft/Top/Right/Bottom/Angle, crs:CropConstrainToWarp). A value that
// the toolkit does not convert, such as the rational "1/4", is absent.
XMPCrop readXMPCrop(const XMPMeta& meta);

} // namespace kestrum
