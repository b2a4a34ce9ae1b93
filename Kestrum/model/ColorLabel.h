#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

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

// The raw value: the label text stored in XMP and in every encoding.
inline QString rawValue(ColorLabel label) { return toString(label); }

// The label whose raw value is exactly `text`: case-sensitive, untrimmed,
// whole text ("" gives `none`; "red", " Red" and "None" give nothing).
// Callers that take text from users normalize it first. The raw values are
// ASCII letters that no other character decomposes to, so this exact match
// already treats canonically equivalent texts alike.
inline std::optional<ColorLabel> colorLabelFromRawValue(QStringView text)
{
    return enumFromString<ColorLabel>(text);
}

// "None" for `none`, else the raw value.
inline QString englishName(ColorLabel label)
{
    return label == ColorLabel::none ? QStringLiteral("None") : toString(label);
}

inline size_t qHash(ColorLabel label, size_t seed = 0) noexcept { return qHash(toString(label), seed); }

} // namespace kestrum
