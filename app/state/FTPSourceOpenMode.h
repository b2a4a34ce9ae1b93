#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>

namespace vantrel {

// How an FTP folder is shown: its whole content, following changes
// ("browseAndWatch"), or only the files that arrive while it is open
// ("watchNewOnly"). Stored by its raw text; an unknown text has no value.
KESTRUM_ENUM(FTPSourceOpenMode, browseAndWatch, watchNewOnly)

// Hashed by the raw text, as it is stored.
inline size_t qHash(FTPSourceOpenMode mode, size_t seed = 0) noexcept
{
    return ::qHash(kestrum::toString(mode), seed);
}

} // namespace vantrel
