#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

namespace vantrel {

// Counts, sizes, capture-date span and flags of a tab's selection, computed
// once per published snapshot so that panels, the status bar and commands
// never walk the selection themselves. The default value is the summary of
// an empty selection.
struct BrowserSelectionSummary {
    // Selected items, each once even when two of its cells are selected.
    qint64 itemCount = 0;
    // Distinct files of the selected cells and the sum of their sizes.
    qint64 fileCount = 0;
    quint64 totalByteSize = 0;
    // Items with a capture time, and the span of those times.
    qint64 datedItemCount = 0;
    std::optional<QDateTime> earliestCaptureDate;
    std::optional<QDateTime> latestCaptureDate;
    // Some selected item may be changed, and every such item has complete
    // details.
    bool allMutableDetailsAreComplete = false;
    // Some item that may be changed has a GPS position.
    bool mutableSelectionHasGPS = false;
    bool hasUserImmutableAsset = false;
    bool hasUserMutableAsset = false;
    bool hasFlaggedItem = false;
    bool hasUnflaggedItem = false;
    QSet<QString> stackIDs;
    qint64 stackedItemCount = 0;

    friend bool operator==(const BrowserSelectionSummary&, const BrowserSelectionSummary&) = default;
};

} // namespace vantrel
