#include "persistence/stores/FilterPresetValidationIssue.h"

namespace vantrel::persistence {

QString filterPresetValidationMessage(FilterPresetValidationIssue issue)
{
    switch (issue) {
    case FilterPresetValidationIssue::requiredValue:
        return QStringLiteral("Enter a value.");
    case FilterPresetValidationIssue::positiveValueRequired:
        return QStringLiteral("Enter a value greater than zero.");
    case FilterPresetValidationIssue::dateBoundRequired:
        return QStringLiteral("Choose a start or end date.");
    case FilterPresetValidationIssue::invalidDateRange:
        return QStringLiteral("The end date must be after the start date.");
    }
    return {};
}

} // namespace vantrel::persistence
