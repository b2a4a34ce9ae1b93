#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>

namespace vantrel {

// When a bin preset's assignments turn into transfers. Stored by case name.
KESTRUM_ENUM(BinTransferTiming, immediately, reviewAndRunLater)

// "Immediately", "Review and Run Later", localized.
QString title(BinTransferTiming timing);

} // namespace vantrel
