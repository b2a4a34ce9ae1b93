#pragma once

#include "Kestrum/metadata/EXIFCameraPatch.h"
#include "Kestrum/metadata/EXIFGPS.h"
#include "Kestrum/metadata/EXIFOrientation.h"
#include "Kestrum/metadata/EXIFPatchValue.h"

#include <QDateTime>
#include <QString>

namespace kestrum {

// One EXIF correction. A default-built patch changes nothing: every field,
// each camera field included, is `unchanged`. Builders set the fields they
// correct. Only these values can be corrected; the GPS position only as a
// whole. Lives in memory only (no encoded form).
struct EXIFPatch {
    EXIFPatchValue<QDateTime> dateTimeOriginal{}; // a point in time, no offset
    EXIFPatchValue<EXIFGPS> gps{};
    EXIFCameraPatch camera{};
    EXIFPatchValue<EXIFOrientation> orientation{};
    EXIFPatchValue<QString> userComment{};

    // True exactly when every field is `unchanged`. A `delete`, or a `set`
    // to the value a file already holds, makes the patch non-empty: no
    // file's data is looked at.
    bool isEmpty() const;

    friend bool operator==(const EXIFPatch& a, const EXIFPatch& b);
};

} // namespace kestrum
