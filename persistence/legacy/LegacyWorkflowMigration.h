#pragma once

// Carrying the workflows of the earlier desktop release into the current
// workflow model: the conversion of their legacy steps and the rules for
// their legacy destinations. The database runs that use them are declared in
// LegacyWorkflowMigrationRuns.h.

#include "persistence/legacy/LegacyWorkflowConversionResult.h"
#include "persistence/legacy/WorkflowLegacyMigrationIssue.h"
#include "persistence/legacy/WorkflowLegacyMigrationState.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace vantrel::persistence::LegacyWorkflowMigration {

// Converts one workflow's legacy steps JSON. Never fails: whatever cannot be
// converted becomes an issue of the result.
LegacyWorkflowConversionResult convertSteps(const QByteArray& stepsData, const QString& fileTypeFilter,
                                            const std::optional<QUuid>& iptcTemplateID);

// The issues a legacy destination kind raises: none or one.
WorkflowLegacyMigrationIssueSet destinationIssues(const QString& destinationRaw);

// A NAS location as one canonical "smb" URL text, or nothing when the text
// is not a usable SMB location (no share, a password, "." or ".." pieces…).
std::optional<QString> normalizedNASLocation(const QString& text);

// The issues a later release may resolve.
const WorkflowLegacyMigrationIssueSet& waitingForFeatureIssues();

// unreadable when the steps could not be decoded, else converted without
// issues, waitingForFeature when every issue waits for a feature, else
// needsReview.
WorkflowLegacyMigrationState migrationState(bool couldNotDecodeSteps, const WorkflowLegacyMigrationIssueSet& issues);

} // namespace vantrel::persistence::LegacyWorkflowMigration
