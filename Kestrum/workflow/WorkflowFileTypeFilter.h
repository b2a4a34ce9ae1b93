#pragma once

#include "Kestrum/core/EnumNames.h"
#include "Kestrum/model/MediaAssetKind.h"

#include <QHash>
#include <QSet>

#include <array>

namespace kestrum {

// Which kinds of an item's files a workflow takes. Stored, and coded, as its
// raw value: "All", "RAW Only", "Processed Only", "Image Only", "Video Only".
enum class WorkflowFileTypeFilter { all, rawOnly, processedOnly, imageOnly, videoOnly };

constexpr auto kestrumEnumCases(WorkflowFileTypeFilter*)
{
    return std::array{EnumCase{WorkflowFileTypeFilter::all, "All"},
                      EnumCase{WorkflowFileTypeFilter::rawOnly, "RAW Only"},
                      EnumCase{WorkflowFileTypeFilter::processedOnly, "Processed Only"},
                      EnumCase{WorkflowFileTypeFilter::imageOnly, "Image Only"},
                      EnumCase{WorkflowFileTypeFilter::videoOnly, "Video Only"}};
}

// Every case, in declaration order.
inline constexpr std::array<WorkflowFileTypeFilter, 5> allWorkflowFileTypeFilters{
    WorkflowFileTypeFilter::all, WorkflowFileTypeFilter::rawOnly, WorkflowFileTypeFilter::processedOnly,
    WorkflowFileTypeFilter::imageOnly, WorkflowFileTypeFilter::videoOnly};

// The asset kinds the filter lets through; `all` takes the primary kinds and
// companions, never XMP sidecars, thumbnails or unsupported files.
QSet<MediaAssetKind> allowedAssetKinds(WorkflowFileTypeFilter filter);

inline bool allows(WorkflowFileTypeFilter filter, MediaAssetKind kind)
{
    return allowedAssetKinds(filter).contains(kind);
}

inline size_t qHash(WorkflowFileTypeFilter filter, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(filter), seed);
}

} // namespace kestrum
