#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>

namespace kestrum {

// How the part of a new file name after the item's base name (its suffix,
// ".CR3", ".jpg.xmp") is written: as it was, lower-cased or upper-cased.
// Stored, and coded, as its raw value: "Don't Change", "Lowercase",
// "Uppercase".
enum class WorkflowExtensionCaseOption { preserve, lowercase, uppercase };

constexpr auto kestrumEnumCases(WorkflowExtensionCaseOption*)
{
    return std::array{EnumCase{WorkflowExtensionCaseOption::preserve, "Don't Change"},
                      EnumCase{WorkflowExtensionCaseOption::lowercase, "Lowercase"},
                      EnumCase{WorkflowExtensionCaseOption::uppercase, "Uppercase"}};
}

// Every case, in declaration order.
inline constexpr std::array<WorkflowExtensionCaseOption, 3> allWorkflowExtensionCaseOptions{
    WorkflowExtensionCaseOption::preserve, WorkflowExtensionCaseOption::lowercase,
    WorkflowExtensionCaseOption::uppercase};

inline QString rawValue(WorkflowExtensionCaseOption option)
{
    return toString(option);
}

// The case whose raw value is exactly `text` (case-sensitive, untrimmed).
inline std::optional<WorkflowExtensionCaseOption> workflowExtensionCaseOptionFromRawValue(QStringView text)
{
    return enumFromString<WorkflowExtensionCaseOption>(text);
}

// `suffix` unchanged, lower-cased or upper-cased (locale-independent case
// mapping).
QString applyingExtensionCase(const QString& suffix, WorkflowExtensionCaseOption option);

inline size_t qHash(WorkflowExtensionCaseOption option, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(option), seed);
}

} // namespace kestrum
