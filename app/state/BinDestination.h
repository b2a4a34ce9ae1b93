#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>

namespace vantrel {

// Where a bin puts its items. Stored by case name.
KESTRUM_ENUM(BinDestination, specifiedFolder, activeTabBaseFolder, originalItemFolder, applePhotos, networkLocation,
             remoteServer)

// The localized name shown in the bin editor ("Specified Folder" …).
QString title(BinDestination destination);

} // namespace vantrel
