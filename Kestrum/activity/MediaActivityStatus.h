#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>

namespace kestrum {

// The outcome of a run, an activity group or an entry.
KESTRUM_ENUM(MediaActivityStatus, running, success, partialSuccess, failed, skipped, cancelled)

inline size_t qHash(MediaActivityStatus status, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(status), seed);
}

} // namespace kestrum
