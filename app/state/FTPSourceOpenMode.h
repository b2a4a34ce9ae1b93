#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel {

// How an FTP folder is shown: its whole content, following changes
// ("browseAndWatch"), or only the files that arrive while it is open
// ("watchNewOnly"). Stored by its raw text; an unknown text has no value.
KESTRUM_ENUM(FTPSourceOpenMode, browseAndWatch, watchNewOnly)

} // namespace vantrel
