#pragma once

#include "Kestrum/core/PatchValue.h"

namespace kestrum {

// One field of a metadata patch: `set(value)`, `unchanged` or delete
// (`remove()` / `isDelete()`). T is the patched record's field type without
// its optional wrapper; an absent target is expressed by delete, never by
// set. Setting an empty text or list is a value and differs from delete.
template <typename T> using XMPPatchValue = PatchValue<T>;

} // namespace kestrum
