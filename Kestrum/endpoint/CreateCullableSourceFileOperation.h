#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>

namespace kestrum {

// What happens to the local files an item is created from: they stay
// (`copy`) or are moved into the endpoint and no longer exist locally
// afterwards (`move`).
KESTRUM_ENUM(CreateCullableSourceFileOperation, copy, move)

inline size_t qHash(CreateCullableSourceFileOperation operation, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(operation), seed);
}

} // namespace kestrum
