#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QByteArray>

#include <optional>
#include <set>
#include <vector>

namespace vantrel::persistence {

// What stands in the way of a workflow carried over from the earlier desktop
// release; stored by its case name.
KESTRUM_ENUM(WorkflowLegacyMigrationIssue, malformedSteps, unknownStep, fixedProcessingOrder, multipleJPEGConversions,
             multipleResizeSteps, multipleCropSteps, multipleFrameSteps, multipleWatermarkSteps, multipleDNGConversions,
             implicitOutputFormat, incompatibleImageOutputs, sourceSelectionAmbiguous, imageWatermarkUnavailable,
             metadataStrippingUnavailable, dngConversionUnavailable, formatConversionUnavailable, missingIPTCTemplate,
             conflictingIPTCTemplates, malformedItemSource, nasDestinationUnavailable, remoteDestinationUnavailable,
             applePhotosAlbumNeedsReview)

using WorkflowLegacyMigrationIssueSet = std::set<WorkflowLegacyMigrationIssue>;

// Every issue, in declaration order.
std::vector<WorkflowLegacyMigrationIssue> allWorkflowLegacyMigrationIssues();

// The stored issue list: a JSON array of raw values, each once, sorted by
// raw value in plain character order.
QByteArray encodeIssueList(const WorkflowLegacyMigrationIssueSet& issues);

// The stored list in its stored order; nothing when the bytes are not JSON,
// not an array, or hold an element that is not a string naming an issue.
std::optional<std::vector<WorkflowLegacyMigrationIssue>> decodeIssueList(const QByteArray& data);

} // namespace vantrel::persistence
