#pragma once

#include "Kestrum/workflow/MaterializedWorkflowItem.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace kestrum {

struct CullableDetails;

// What the workflow steps of one operation hand to each other: the
// materialised files, whether embedded-JPEG extraction is left to the
// destination, and two metadata tracks, each a payload and a creation date:
// the effective one for every output except original files, and the one of
// the original files delivered beside a processed image. An absent payload
// stands for the item's own metadata as read before the workflow.
//
// Created by the runner for each operation and shared by its steps, which run
// one at a time.
struct WorkflowOperationState {
    std::optional<MaterializedWorkflowItem> materialized;
    bool defersEmbeddedJPEGExtractionToDestination = false;
    std::optional<XMPPayload> effectiveMetadataPayload;
    std::optional<XMPPayload> originalFilesMetadataPayload;
    std::optional<QDateTime> creationDate;
    std::optional<QDateTime> originalFilesCreationDate;

    // A new state for an operation whose subject has `details`: both payloads
    // from its metadata, both dates from its capture date (date taken, else
    // date digitized); each absent when what it comes from is absent.
    static std::shared_ptr<WorkflowOperationState> seeded(const std::optional<CullableDetails>& details);

    // After a render that applied the saved crop: a complete crop (hasCrop,
    // all four edges) of the effective payload not yet marked is marked as
    // already in the pixels. Returns whether it changed the payload.
    bool markSavedCropApplied();
};

} // namespace kestrum
