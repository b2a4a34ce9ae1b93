#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel::persistence {

// The kind of a path template preset, stored by its case name: a folder
// template or a file-name template.
KESTRUM_ENUM(TemplatePresetKind, folder, filename)

} // namespace vantrel::persistence
