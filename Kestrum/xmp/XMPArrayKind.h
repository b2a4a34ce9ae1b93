#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHashFunctions>

#include <array>
#include <cstdint>
#include <optional>

namespace kestrum {

// The form of an XMP array, created with that form when the first item is
// appended. Raw values are those the XMP bridge takes as its array kind.
enum class XMPArrayKind : std::int32_t { unordered = 0, ordered = 1, alternate = 2, altText = 3 };

constexpr auto kestrumEnumCases(XMPArrayKind*)
{
    return std::array{EnumCase{XMPArrayKind::unordered, "unordered"}, EnumCase{XMPArrayKind::ordered, "ordered"},
                      EnumCase{XMPArrayKind::alternate, "alternate"}, EnumCase{XMPArrayKind::altText, "altText"}};
}

constexpr std::int32_t rawValue(XMPArrayKind kind) { return static_cast<std::int32_t>(kind); }

// Nothing for a raw value outside 0…3.
constexpr std::optional<XMPArrayKind> xmpArrayKindFromRawValue(std::int32_t raw)
{
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return static_cast<XMPArrayKind>(raw);
}

inline size_t qHash(XMPArrayKind kind, size_t seed = 0) noexcept { return ::qHash(rawValue(kind), seed); }

} // namespace kestrum
