#pragma once

// EXIF patches shared by the patch and writer tests.

#include "Kestrum/metadata/EXIFPatch.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace vantrel::test {

// The capture time the writer tests stamp: 08:30 UTC, 17:30 at +09:00,
// 02:30 in Denver (summer time, -06:00).
inline const QDateTime kCapture(QDate(2024, 5, 1), QTime(8, 30, 0), QTimeZone::utc());

// A patch that deletes every field it can carry.
inline kestrum::EXIFPatch everyFieldDeleted()
{
    using kestrum::EXIFPatchValue;
    kestrum::EXIFPatch patch;
    patch.dateTimeOriginal = EXIFPatchValue<QDateTime>::remove();
    patch.gps = EXIFPatchValue<kestrum::EXIFGPS>::remove();
    patch.camera.make = EXIFPatchValue<QString>::remove();
    patch.camera.model = EXIFPatchValue<QString>::remove();
    patch.camera.lensMake = EXIFPatchValue<QString>::remove();
    patch.camera.lensModel = EXIFPatchValue<QString>::remove();
    patch.camera.iso = EXIFPatchValue<qint64>::remove();
    patch.camera.focalLength = EXIFPatchValue<double>::remove();
    patch.camera.fNumber = EXIFPatchValue<double>::remove();
    patch.camera.exposureTime = EXIFPatchValue<double>::remove();
    patch.orientation = EXIFPatchValue<kestrum::EXIFOrientation>::remove();
    patch.userComment = EXIFPatchValue<QString>::remove();
    return patch;
}

} // namespace vantrel::test
