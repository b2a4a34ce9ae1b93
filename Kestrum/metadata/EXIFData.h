#pragma once

#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/metadata/EXIFColorSpace.h"
#include "Kestrum/metadata/EXIFExposureProgram.h"
#include "Kestrum/metadata/EXIFFlash.h"
#include "Kestrum/metadata/EXIFMeteringMode.h"
#include "Kestrum/metadata/EXIFOrientation.h"
#include "Kestrum/metadata/EXIFWhiteBalance.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

struct EXIFPatch;

// The EXIF values of one file. Every field is optional: absent means the
// file did not record the value or it was unreadable. Values are stored as
// given, without validation or normalisation.
struct EXIFData {
    using ExposureProgram = EXIFExposureProgram;
    using MeteringMode = EXIFMeteringMode;
    using WhiteBalance = EXIFWhiteBalance;
    using Flash = EXIFFlash;
    using ColorSpace = EXIFColorSpace;
    using Orientation = EXIFOrientation;

    std::optional<QDateTime> dateTimeOriginal{};
    std::optional<QDateTime> dateTimeDigitized{};
    std::optional<QDateTime> dateTimeModified{};
    std::optional<QString> subSecTimeOriginal{};
    std::optional<QString> offsetTimeOriginal{};
    std::optional<QString> offsetTimeDigitized{};
    std::optional<QString> make{};
    std::optional<QString> model{};
    std::optional<QString> lensModel{};
    std::optional<QString> lensMake{};
    std::optional<double> fNumber{};
    std::optional<qint64> iso{};
    std::optional<double> aperture{}; // ApertureValue in APEX units, not an f-number
    std::optional<double> focalLength{};
    std::optional<qint64> focalLengthIn35mm{};
    std::optional<double> exposureTime{};
    std::optional<double> exposureBiasValue{};
    std::optional<ExposureProgram> exposureProgram{};
    std::optional<MeteringMode> meteringMode{};
    std::optional<Flash> flash{};
    std::optional<WhiteBalance> whiteBalance{};
    std::optional<ColorSpace> colorSpace{};
    std::optional<QString> colorProfileName{};
    std::optional<double> gpsLatitude{};
    std::optional<double> gpsLongitude{};
    std::optional<double> gpsAltitude{};
    std::optional<qint64> imageWidth{};
    std::optional<qint64> imageHeight{};
    std::optional<Orientation> orientation{};
    std::optional<QString> software{};
    std::optional<QString> serialNumber{};
    std::optional<qint64> rating{};
    std::optional<QString> userComment{};

    // The capture date with its own offset text: the original date with
    // `offsetTimeOriginal`, else the digitized date with
    // `offsetTimeDigitized`, else nothing. The modification date is never
    // used, and a date is never paired with the other date's offset.
    std::optional<CaptureTimestamp> captureTimestamp() const;

    // "sRGB" / "Adobe RGB" for those spaces; otherwise the profile name when
    // there is one (even empty); otherwise "Uncalibrated" for an
    // uncalibrated space and nothing when no space is recorded.
    std::optional<QString> colorSpaceDisplayName() const;

    // A copy with the patch applied field by field: `set` stores, `delete`
    // clears, `unchanged` keeps. The GPS position is applied as a whole, so
    // a position without altitude clears `gpsAltitude`.
    EXIFData applying(const EXIFPatch& patch) const;

    // Field by field: dates as instants, reals by IEEE equality (NaN equals
    // nothing), texts by canonical equivalence; present never equals absent.
    friend bool operator==(const EXIFData& a, const EXIFData& b);
};

// A keyed object with the field names as keys; absent fields are left out,
// enumerations are written as their integer raw values and dates as seconds
// since 2001-01-01 UTC. Decoding reads a missing key or null as absent,
// ignores unknown keys and fails as a whole on a value of the wrong kind or
// an enumeration number that names no case. Encoding refuses a real that is
// not finite (NonFiniteRealEncodingError).
void to_json(nlohmann::json& j, const EXIFData& value);
void from_json(const nlohmann::json& j, EXIFData& value);

} // namespace kestrum
