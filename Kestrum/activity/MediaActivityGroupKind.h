#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>

namespace kestrum {

// The kind of run an activity group stands for.
KESTRUM_ENUM(MediaActivityGroupKind, ingest, workflow, bin)

inline size_t qHash(MediaActivityGroupKind kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind), seed);
}

} // namespace kestrum
