#pragma once

// One fully described EXIF record, shared by the tests that need every field
// set. A test that depends on another value copies the sample and sets that
// field, so the difference shows where it matters.

#include "Kestrum/metadata/EXIFData.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace vantrel::test {

// A photograph as a camera body records it: every field but the colour
// profile name, which comes from an embedded ICC profile rather than from
// EXIF tags. Dates are instants in UTC; the offsets are those the camera
// wrote beside them.
inline kestrum::EXIFData fullEXIFSample()
{
    using namespace kestrum;
    const auto utc = [](int year, int month, int day, int hour, int minute, int second) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
    };
    return EXIFData{
        .dateTimeOriginal = utc(2024, 5, 6, 12, 3, 22),   // 14:03:22 at +02:00
        .dateTimeDigitized = utc(2024, 5, 6, 19, 33, 23), // 14:03:23 at -05:30
        .dateTimeModified = utc(2024, 6, 1, 8, 0, 0),
        .subSecTimeOriginal = "042",
        .offsetTimeOriginal = "+02:00",
        .offsetTimeDigitized = "-05:30",
        .make = "FUJIFILM",
        .model = "FUJIFILM X-T5",
        .lensModel = "XF23mmF1.4 R LM WR",
        .lensMake = "FUJIFILM",
        .fNumber = 2.8,
        .iso = 400,
        .aperture = 2.97, // 2 log2 2.8
        .focalLength = 23.9,
        .focalLengthIn35mm = 35,
        .exposureTime = 0.004,
        .exposureBiasValue = -0.67,
        .exposureProgram = EXIFExposureProgram::aperturePriority,
        .meteringMode = EXIFMeteringMode::centerWeightedAverage,
        .flash = EXIFFlash::autoFiredRedEyeReduction,
        .whiteBalance = EXIFWhiteBalance::automatic,
        .colorSpace = EXIFColorSpace::sRGB,
        .gpsLatitude = 37.8105,
        .gpsLongitude = -122.4771,
        .gpsAltitude = -12.7,
        .imageWidth = 6000,
        .imageHeight = 4000,
        .orientation = EXIFOrientation::mirroredRotate90CW,
        .software = "Digital Camera X-T5 Ver2.00",
        .serialNumber = "12345",
        .rating = 4,
        .userComment = "hello",
    };
}

} // namespace vantrel::test
