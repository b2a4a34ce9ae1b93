#pragma once

#include "persistence/records/EXIFCameraPresetField.h"

#include <QSet>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace vantrel::persistence {

// What an EXIF camera preset writes: the included fields and a value for
// each field. Values of fields that are not included are kept but ignored.
// The default is the empty values: nothing included, empty texts, no
// numbers.
struct EXIFCameraPresetValues {
    QSet<EXIFCameraPresetField> includedFields;
    QString make;
    QString model;
    QString lensMake;
    QString lensModel;
    std::optional<qint64> iso;
    std::optional<double> focalLength; // millimetres
    std::optional<double> aperture;    // f-number
    QString shutterSpeed;              // as typed: "1/250", "2s"
    QString comment;

    // No field is included.
    bool isEmpty() const { return includedFields.isEmpty(); }
    // Whether the values hold a usable value for the field, whether or not
    // it is included: a text that is not blank, a present number, a shutter
    // speed that parses.
    bool hasValue(EXIFCameraPresetField field) const;
    // The shutter speed in seconds, or nothing when it does not parse.
    std::optional<double> shutterSpeedSeconds() const { return parseShutterSpeed(shutterSpeed); }

    // A positive finite number of seconds from "1/250", " 1/250 S ", "0.004",
    // "2s" and the like (one trailing "s", a fraction of two C-locale
    // numbers without spaces around the slash), or nothing.
    static std::optional<double> parseShutterSpeed(const QString& text);
    // "1/n" when the reciprocal is within 0.01 of a whole n, else the
    // shortest decimal that reads back as the number ("2.0", "0.3"); the
    // empty text for nothing, zero, negative or non-finite numbers.
    static QString formatShutterSpeed(std::optional<double> seconds);

    // Same included set, equal texts, and numbers both absent or both
    // present and equal (a not-a-number equals nothing).
    friend bool operator==(const EXIFCameraPresetValues&, const EXIFCameraPresetValues&) = default;
};

// {"includedFields": [case names], "make": …, "model": …, "lensMake": …,
// "lensModel": …, "iso": integer, "focalLength": number, "aperture": number,
// "shutterSpeed": …, "comment": …}: the numbers only when present, every
// text always. Decoding requires the field list and the six texts; an
// unknown field name fails the whole object.
void to_json(nlohmann::json& j, const EXIFCameraPresetValues& values);
void from_json(const nlohmann::json& j, EXIFCameraPresetValues& values);

} // namespace vantrel::persistence
