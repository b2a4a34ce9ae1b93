#pragma once

#include "Kestrum/xmp/XMPPayload.h"

#include <QDateTime>

#include <optional>

namespace kestrum {

class WorkflowApplyEXIFStepContext;
class WorkflowApplyIPTCStepContext;
class WorkflowStripMetadataStepContext;
struct WorkflowOperationState;

// The two metadata tracks of a workflow operation: the effective one, for
// every output except original files, and the one of the original files
// delivered beside a processed image. An absent payload stands for the
// item's own metadata as read before the workflow (the `base`).
//
// The metadata steps compute the tracks they leave behind with these
// functions and store them only once all their file work has succeeded.
// Without `appliesToOriginalFiles` a step leaves the original-files track
// as it is.
struct WorkflowMetadataTracks {
    std::optional<XMPPayload> effectiveMetadataPayload;
    std::optional<XMPPayload> originalFilesMetadataPayload;
    std::optional<QDateTime> creationDate;
    std::optional<QDateTime> originalFilesCreationDate;

    static WorkflowMetadataTracks of(const WorkflowOperationState& state);
    void storeIn(WorkflowOperationState& state) const;

    // The template's change to the item's own metadata (its IPTC parts
    // normalised) applied to each track, so what earlier steps changed and
    // the template leaves alone survives.
    WorkflowMetadataTracks afterIPTC(const WorkflowApplyIPTCStepContext& context, const XMPPayload& base) const;

    // The creation dates follow the patch's date taken: set gives its date,
    // delete none, unchanged keeps the date.
    WorkflowMetadataTracks afterEXIF(const WorkflowApplyEXIFStepContext& context) const;

    // Each track in its stripped form (used once files were stripped).
    WorkflowMetadataTracks afterStrip(const WorkflowStripMetadataStepContext& context, const XMPPayload& base) const;

    friend bool operator==(const WorkflowMetadataTracks&, const WorkflowMetadataTracks&) = default;
};

} // namespace kestrum
