#pragma once

#include "Kestrum/core/Channel.h"
#include "app/state/MediaSourceSelection.h"

#include <QString>

#include <functional>
#include <optional>

namespace vantrel {

// How far a camera has come indexing its content catalogue: the percentage
// done and the number of items found so far.
struct CameraCatalogProgress {
    int percentComplete = 0;
    int discoveredItemCount = 0;

    friend bool operator==(const CameraCatalogProgress&, const CameraCatalogProgress&) = default;
};

// The progress values of a camera's catalogue while it is indexed; the
// stream finishes when the catalogue is complete. None for a camera that
// reports no progress.
using CameraCatalogProgressUpdates =
    std::function<std::optional<kestrum::ChannelReceiver<CameraCatalogProgress>>(const ConnectedCamera& camera)>;

// The tab's progress title while a camera is indexed: "Reading Camera…"
// before any item is found, then "Reading Camera — 12 items found".
QString cameraCatalogProgressTitle(int discoveredItemCount);

} // namespace vantrel
