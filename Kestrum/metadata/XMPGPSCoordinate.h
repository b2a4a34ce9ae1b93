#pragma once

// The text forms of GPS values in XMP's EXIF namespace.
//
// A coordinate is written as whole degrees, a comma, the remaining minutes
// and a reference letter: latitude 48.8584 is "48,51.504N" (the minutes in
// the shortest decimal form that reads back as the same double), longitude
// -2.5 is "2,30W". An altitude is a decimal or a rational ("1234/10").

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrum {

enum class XMPGPSAxis { latitude, longitude };

// The coordinate text of `degrees` (north or east positive); nothing when
// it is not a finite number.
std::optional<QString> xmpGPSCoordinateText(double degrees, XMPGPSAxis axis);

// Decimal degrees from a coordinate text: "degrees,minutes" followed by one
// of "N", "S", "E", "W" (upper case), negative for "S" and "W". Empty pieces
// between commas are ignored; any other shape (degrees-minutes-seconds
// included) gives nothing.
std::optional<double> parseXMPGPSCoordinate(QStringView text);

// An altitude text: a decimal number, or "numerator/denominator" with a
// non-zero denominator; anything else gives nothing.
std::optional<double> parseXMPGPSAltitude(QStringView text);

} // namespace kestrum
