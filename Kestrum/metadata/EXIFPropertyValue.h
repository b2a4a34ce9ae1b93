#pragma once

// The strict readings of one value of EXIFProperties. Each takes a value that
// may be missing (an invalid QVariant) and gives a value or nothing; a value
// of another kind gives nothing, it never fails.

#include <QVariant>

#include <cstdint>
#include <optional>

namespace kestrum {

// A QString only, without leading and trailing white space and line breaks;
// nothing when nothing is left. Numbers and other kinds give nothing.
std::optional<QString> exifPropertyText(const QVariant& value);

// A number of any width, or a text that reads in full as a decimal number
// (no surrounding spaces).
std::optional<double> exifPropertyReal(const QVariant& value);

// An integer of any width that fits 64 signed bits, a floating-point number
// (its integer part), or a non-empty text that reads in full as a base-10
// integer with an optional sign (no surrounding spaces).
std::optional<qint64> exifPropertyInteger(const QVariant& value);

// A number that holds an integer exactly (an integer kind, or a
// floating-point number without fraction), as a list element of integers.
std::optional<qint64> exifPropertyExactInteger(const QVariant& value);

// An EXIF orientation code from an unsigned or integer value 1 to 8; any
// other value, and a missing one, give nothing.
std::optional<std::uint32_t> exifPropertyOrientationCode(const QVariant& value);

} // namespace kestrum
