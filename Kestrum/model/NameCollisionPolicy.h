#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>

namespace kestrum {

// What a rename, creation or move does when the new file names are taken:
// leave the item alone (`skip`), try base-1, base-2, … (`appendNumber`),
// try base-T, base-T-1, … with T the time of the request
// (`appendTimestamp`), or replace what is there (`overwrite`).
// BaseNameResolution.h resolves names under it.
KESTRUM_ENUM(NameCollisionPolicy, skip, appendNumber, appendTimestamp, overwrite)

inline size_t qHash(NameCollisionPolicy policy, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(policy), seed);
}

} // namespace kestrum
