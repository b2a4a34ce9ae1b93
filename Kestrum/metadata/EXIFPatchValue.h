#pragma once

#include "Kestrum/core/PatchValue.h"

#include <QString>

namespace kestrum {

// One correctable EXIF value of a patch: set, unchanged or delete.
template <typename T> using EXIFPatchValue = PatchValue<T>;

// Equality of a text patch value: same case, and for `set` canonically
// equal texts (PatchValue's own equality compares code units).
bool textPatchValuesEqual(const EXIFPatchValue<QString>& a, const EXIFPatchValue<QString>& b);

} // namespace kestrum
