#pragma once

// The ICC profiles of the colour spaces processed images are encoded in.
// sRGB is LittleCMS's own; Display P3 and Adobe RGB (1998) are built from
// their published primaries, D65 white point and transfer curves. Each
// profile is made once per process and never changes.

#include "Kestrum/workflow/ColorSpaceOption.h"

#include <QByteArray>
#include <QColorSpace>

namespace kestrum::ColorSpaceProfiles {

// The profile as ICC data; never empty.
const QByteArray& iccProfile(ColorSpaceOption option);

// The same profile as a Qt colour space (valid).
QColorSpace colorSpace(ColorSpaceOption option);

} // namespace kestrum::ColorSpaceProfiles
