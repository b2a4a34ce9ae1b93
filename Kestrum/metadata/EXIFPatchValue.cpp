#include "Kestrum/metadata/EXIFPatchValue.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

bool textPatchValuesEqual(const EXIFPatchValue<QString>& a, const EXIFPatchValue<QString>& b)
{
    if (a.kind() != b.kind())
        return false;
    return !a.isSet() || canonicallyEqual(a.value(), b.value());
}

} // namespace kestrum
