#include "Kestrum/workflow/WorkflowFileTypeFilter.h"

namespace kestrum {

QSet<MediaAssetKind> allowedAssetKinds(WorkflowFileTypeFilter filter)
{
    switch (filter) {
    case WorkflowFileTypeFilter::rawOnly:
        return {MediaAssetKind::raw};
    case WorkflowFileTypeFilter::processedOnly:
        return {MediaAssetKind::processed};
    case WorkflowFileTypeFilter::imageOnly:
        return {MediaAssetKind::raw, MediaAssetKind::processed};
    case WorkflowFileTypeFilter::videoOnly:
        return {MediaAssetKind::video};
    case WorkflowFileTypeFilter::all:
        break;
    }
    return {MediaAssetKind::raw, MediaAssetKind::processed, MediaAssetKind::video, MediaAssetKind::companion};
}

} // namespace kestrum
