#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>

#include <array>

namespace kestrum {

// The colour label of an item's workflow metadata. Stored (in XMP and in
// every encoding) as its raw value: "Red" … "Purple", and the empty text
// for `none`.
enum class ColorLabel { red, orange, yellow, green, blue, purple, none };

constexpr auto kestrumEnumCases(ColorLabel*)
{
    return std::array{EnumCase{ColorLabel::red, "Red"},       EnumCase{ColorLabel::orange, "Orange"},
                      EnumCase{ColorLabel::yellow, "Yellow"}, EnumCase{ColorLabel::green, "Green"},
                      EnumCase{ColorLabel::blue, "Blue"},     EnumCase{ColorLabel::purple, "Purple"},
                      EnumCase{ColorLabel::none, ""}};
}

constexpr std::array<ColorLabel, 7> allColorLabels{ColorLabel::red,  ColorLabel::orange, ColorLabel::yellow,
                                                   ColorLabel::green, ColorLabel::blue,  ColorLabel::purple,
                                                   ColorLabel::none};

// The raw value; exact, case-sensitive conversion back with
// enumFromString<ColorLabel>() ("" gives `none`, "red" gives nothing).
inline QString rawValue(ColorLabel label) { return toString(label); }

// "None" for `none`, else the raw value.
inline QString englishName(ColorLabel label)
{
    return label == ColorLabel::none ? QStringLiteral("None") : toString(label);
}

inline size_t qHash(ColorLabel label, size_t seed = 0) noexcept { return qHash(toString(label), seed); }

} // namespace kestrum
