#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHashFunctions>

#include <array>

namespace kestrum {

// A section of the variable catalogue; its stored (raw) text is the title
// that menus show: toString() gives it, enumFromString() reads it back
// (exact, case-sensitive).
enum class TemplateVariableCategory { dateTime, file, folder, camera, video, gps, sequence, session, iptc };

constexpr auto kestrumEnumCases(TemplateVariableCategory*)
{
    using C = TemplateVariableCategory;
    return std::array{
        EnumCase{C::dateTime, "Date & Time"}, EnumCase{C::file, "File Properties"},
        EnumCase{C::folder, "Folder & Path"}, EnumCase{C::camera, "Camera & Settings"},
        EnumCase{C::video, "Video"},          EnumCase{C::gps, "GPS & Location"},
        EnumCase{C::sequence, "Sequence"},    EnumCase{C::session, "Session Variables"},
        EnumCase{C::iptc, "IPTC Metadata"},
    };
}

inline size_t qHash(TemplateVariableCategory category, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(category), seed);
}

// Every category in declaration order.
constexpr auto allTemplateVariableCategories()
{
    constexpr auto cases = enumCases<TemplateVariableCategory>();
    std::array<TemplateVariableCategory, cases.size()> all{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        all[i] = cases[i].value;
    return all;
}

} // namespace kestrum
