#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>

namespace vantrel {

// What a saved folder's tree hangs from: a local folder, a folder on an
// external drive, or a network location. Stored by its raw text
// ("folder", "externalDrive", "network"); an unknown text has no value.
KESTRUM_ENUM(BookmarkFolderRootKind, folder, externalDrive, network)

// Hashed by the raw text, as it is stored.
inline size_t qHash(BookmarkFolderRootKind kind, size_t seed = 0) noexcept
{
    return ::qHash(kestrum::toString(kind), seed);
}

} // namespace vantrel
