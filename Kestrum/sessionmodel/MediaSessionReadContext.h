#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHashFunctions>

#include <functional>

namespace kestrum {

// Which read of a session a failure comes from.
KESTRUM_ENUM(MediaSessionReadContext, initialLoad, refresh, changeReconciliation, details, assetSummaries, containers,
             image)

inline size_t qHash(MediaSessionReadContext context, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(context), seed);
}

} // namespace kestrum

template <>
struct std::hash<kestrum::MediaSessionReadContext> {
    size_t operator()(kestrum::MediaSessionReadContext context) const noexcept { return kestrum::qHash(context); }
};
