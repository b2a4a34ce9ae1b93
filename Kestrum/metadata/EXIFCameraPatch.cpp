#include "Kestrum/metadata/EXIFCameraPatch.h"

namespace kestrum {

bool EXIFCameraPatch::isEmpty() const
{
    return make.isUnchanged() && model.isUnchanged() && lensMake.isUnchanged() && lensModel.isUnchanged() &&
           iso.isUnchanged() && focalLength.isUnchanged() && fNumber.isUnchanged() && exposureTime.isUnchanged();
}

bool operator==(const EXIFCameraPatch& a, const EXIFCameraPatch& b)
{
    return textPatchValuesEqual(a.make, b.make) && textPatchValuesEqual(a.model, b.model) &&
           textPatchValuesEqual(a.lensMake, b.lensMake) && textPatchValuesEqual(a.lensModel, b.lensModel) &&
           a.iso == b.iso && a.focalLength == b.focalLength && a.fNumber == b.fNumber &&
           a.exposureTime == b.exposureTime;
}

} // namespace kestrum
