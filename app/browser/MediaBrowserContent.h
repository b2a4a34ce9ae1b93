#pragma once

#include <QString>

#include <optional>

namespace kestrum {
class MediaEndpointDisconnectionReason;
}

namespace vantrel {

class TabContext;
struct HydrationProgress;
struct MediaSourceSelection;

// What the browser area shows for a tab: its items (grid or list) or one of
// the states that stand in for them.
enum class MediaBrowserContent {
    loadError,
    noSource,
    loading,
    sourceUnavailable,
    waitingForPhotos,
    readyToReceive,
    emptyFolder,
    clientSelectionEmpty,
    noStacks,
    noMatch,
    list,
    grid,
};

// The first rule that holds for the tab, tried from load error to grid.
MediaBrowserContent mediaBrowserContent(const TabContext& tab);

// Why a source is unavailable, in the user's words; an unknown reason's own
// text is shown as it is.
QString sourceUnavailableReason(const kestrum::MediaEndpointDisconnectionReason& reason);
// "<title> could not be opened.\n<reason>"; "Untitled" without a source.
QString sourceUnavailableDescription(const TabContext& tab);

// The loading progress for accessibility: "37%" for a camera, else
// "120 of 500".
QString loadingProgressValueText(const HydrationProgress& progress, const std::optional<MediaSourceSelection>& source);
// The bar's total: the progress total, never below 1.
double loadingProgressTotal(const HydrationProgress& progress);

} // namespace vantrel
