#pragma once

#include "Kestrum/endpoint/CreateCullableSourceFileOperation.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/workflow/WorkflowTransferOperation.h"

#include <optional>
#include <vector>

namespace kestrum {

struct MediaAsset;

// How a workflow delivery decides between moving the source item natively,
// moving the local files, and copying them.
namespace WorkflowDeliveryPlanning {

// What a workflow does to an item's files on the way.
struct FileChanges {
    bool rendersProcessedImage = false;
    bool extractsEmbeddedJPEG = false;
    bool convertsToDNG = false;
    bool changesEXIF = false;
    bool appliesIPTCTemplate = false;
    bool stripsMetadata = false;
    bool setsFinderLabel = false;
    bool includesSourceMetadata = false;
    XMPWritePolicy xmpWritePolicy = XMPWritePolicy::sidecarOnly;

    // No processing, no metadata change, no label, and metadata kept only in
    // sidecars (sidecar for JPEG, HEIF and DNG, with the sidecar fallback and
    // no extra sidecar beside embedded metadata).
    bool changesNothing() const;
};

// The transferred files as one extension selection (lower-cased), when the
// extensions pick out exactly those files among all the item's files, no two
// transferred files share an extension, and at least one of them is neither
// an XMP sidecar nor a companion; nothing otherwise.
std::optional<MediaAssetSelection> exactExtensionSelection(const std::vector<MediaAsset>& assets,
                                                           const std::vector<MediaAsset>& transferredAssets);

// The selection the destination moves natively: only in a move, towards a
// destination that accepts a native move from the source, when the workflow
// changes nothing in the files and the transferred files have an exact
// extension selection.
std::optional<MediaAssetSelection> nativeMoveSelection(WorkflowTransferOperation operation,
                                                       bool destinationAcceptsNativeMove, const FileChanges& changes,
                                                       const std::vector<MediaAsset>& assets,
                                                       const std::vector<MediaAsset>& transferredAssets);

// `move` for a native move, for a direct move (the local files are the
// source files), and for a move workflow towards a folder or photo library
// (the destination takes over temporary copies); `copy` otherwise, and
// always in a copy workflow.
CreateCullableSourceFileOperation sourceFileOperation(WorkflowTransferOperation operation, bool movesNatively,
                                                      bool movesDirectly, MediaEndpointKind destinationKind);

} // namespace WorkflowDeliveryPlanning
} // namespace kestrum
