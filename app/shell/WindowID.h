#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel {

// The application's windows, stored and passed by their case names ("main",
// "about", …): the id a window is opened with and its geometry saved under.
KESTRUM_ENUM(WindowID, main, about, activityLog, binPresets, clientSelection, codeReplacements, velloset, filterPresets,
             ingest, iptcTemplates, savedKeywords, remoteDestinations, sessionVariablePresets, workflows)

} // namespace vantrel
