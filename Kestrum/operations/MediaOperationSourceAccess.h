#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>

namespace kestrum {

// How a node uses a source scope: reading (copying counts) or moving and
// destroying.
KESTRUM_ENUM(MediaOperationSourceAccess, copyOrRead, moveOrDestructive)

inline size_t qHash(MediaOperationSourceAccess access, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(access), seed);
}

} // namespace kestrum
