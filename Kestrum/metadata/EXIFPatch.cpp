#include "Kestrum/metadata/EXIFPatch.h"

namespace kestrum {

bool EXIFPatch::isEmpty() const
{
    return dateTimeOriginal.isUnchanged() && gps.isUnchanged() && camera.isEmpty() && orientation.isUnchanged() &&
           userComment.isUnchanged();
}

bool operator==(const EXIFPatch& a, const EXIFPatch& b)
{
    return a.dateTimeOriginal == b.dateTimeOriginal && a.gps == b.gps && a.camera == b.camera &&
           a.orientation == b.orientation && textPatchValuesEqual(a.userComment, b.userComment);
}

} // namespace kestrum
