#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>
#include <QStringView>

#include <optional>

namespace kestrum {

// How a template value meets the value already in an item's record: it
// takes the record value's place, goes after it or goes before it. Stored
// as its raw value, the case name ("replace", "append", "prepend").
KESTRUM_ENUM(XMPMetadataTemplateMergeMode, replace, append, prepend)

inline QString rawValue(XMPMetadataTemplateMergeMode mode)
{
    return toString(mode);
}

// The mode whose raw value is exactly `text`; any other text gives nothing.
inline std::optional<XMPMetadataTemplateMergeMode> xmpMetadataTemplateMergeModeFromRawValue(QStringView text)
{
    return enumFromString<XMPMetadataTemplateMergeMode>(text);
}

inline size_t qHash(XMPMetadataTemplateMergeMode mode, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(mode), seed);
}

} // namespace kestrum
