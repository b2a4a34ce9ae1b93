#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>

namespace vantrel::persistence {

// The first thing a saved filter lacks before it can be used.
KESTRUM_ENUM(FilterPresetValidationIssue, requiredValue, positiveValueRequired, dateBoundRequired, invalidDateRange)

// The text the filter editor shows for the issue.
QString filterPresetValidationMessage(FilterPresetValidationIssue issue);

} // namespace vantrel::persistence
