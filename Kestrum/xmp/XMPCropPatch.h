#pragma once

#include "Kestrum/xmp/XMPCrop.h"
#include "Kestrum/xmp/XMPPatchValue.h"

#include <cstdint>

namespace kestrum {

// The change of an item's crop.
struct XMPCropPatch {
    XMPPatchValue<bool> hasCrop{};
    XMPPatchValue<bool> alreadyApplied{};
    XMPPatchValue<double> left{};
    XMPPatchValue<double> top{};
    XMPPatchValue<double> right{};
    XMPPatchValue<double> bottom{};
    XMPPatchValue<double> angle{};
    XMPPatchValue<std::int64_t> constrainToWarp{};

    // Every field `unchanged` (the same as a default-built patch).
    static XMPCropPatch empty() { return {}; }

    // The patch that turns `base` into `target`, field by field. Reals
    // compare by IEEE equality: a NaN target always gives `set`.
    static XMPCropPatch difference(const XMPCrop& base, const XMPCrop& target);

    // True when every field is `unchanged`; no record is looked at.
    bool isEmpty() const;

    // Sets, removes or keeps each field of `crop`.
    void applyTo(XMPCrop& crop) const;

    // Same case per field; set reals by IEEE equality (a set NaN makes two
    // patches unequal).
    friend bool operator==(const XMPCropPatch& a, const XMPCropPatch& b);
};

} // namespace kestrum
