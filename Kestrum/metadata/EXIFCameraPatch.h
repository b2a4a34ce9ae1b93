#pragma once

#include "Kestrum/metadata/EXIFPatchValue.h"

#include <QString>

namespace kestrum {

// The camera, lens and exposure fields of an EXIF correction; each corrects
// the EXIFData field of the same name.
struct EXIFCameraPatch {
    EXIFPatchValue<QString> make{};
    EXIFPatchValue<QString> model{};
    EXIFPatchValue<QString> lensMake{};
    EXIFPatchValue<QString> lensModel{};
    EXIFPatchValue<qint64> iso{};
    EXIFPatchValue<double> focalLength{};  // millimetres
    EXIFPatchValue<double> fNumber{};      // 2.8 for f/2.8
    EXIFPatchValue<double> exposureTime{}; // seconds

    // Whether all eight fields are `unchanged`.
    bool isEmpty() const;

    // Field by field; texts by canonical equivalence, reals by IEEE equality.
    friend bool operator==(const EXIFCameraPatch& a, const EXIFCameraPatch& b);
};

} // namespace kestrum
