#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/SharedVector.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/StackDisplayItem.h"
#include "Kestrum/stacks/StackDisplayState.h"
#include "Kestrum/stacks/StackIndex.h"
#include "app/grid/MediaGridItemPresentation.h"
#include "app/tabs/BrowserViewMode.h"
#include "app/tabs/FilterPresetPreviewMode.h"
#include "app/tabs/GridGroupingKey.h"
#include "app/tabs/PendingRotation.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel {

// Everything a tab's projection reads: the last query result, every loaded
// item, the view options, the custom order and the previews.
struct BrowserProjectionInput {
    kestrum::SharedVector<kestrum::SessionCullable> projectedSnapshots;
    kestrum::SharedVector<kestrum::SessionCullable> allSnapshots;
    BrowserViewMode viewMode = BrowserViewMode::grid;
    bool separatesRAWAndNonRAW = false;
    GridGroupingKey groupingKey = GridGroupingKey::none;
    kestrum::StackDisplayState stackDisplayState;
    QHash<QString, qint64> customOrderPositions;
    bool isCustomOrderActive = false;
    QSet<QString> filterPresetMatchedRefs;
    bool isFilterPresetPreviewActive = false;
    FilterPresetPreviewMode filterPresetPreviewMode = FilterPresetPreviewMode::dimNonMatches;
    QSet<QString> clientSelectionMatchedRefs;
    QStringList clientSelectionReferenceRefs;
    bool isClientSelectionPreviewActive = false;
    bool clientSelectionShowsMatchesOnly = false;
    QSet<QString> autoStackPreviewRefs;
    QHash<kestrum::CullableRef, PendingRotation> pendingRotations;
};

// What a tab shows of its query result: the display items in order (stacks
// collapsed or expanded, RAW and non-RAW together or apart, custom order,
// previews) with one cell each. Pure: reads no file, keeps nothing and may
// run on any thread.
struct BrowserProjection {
    kestrum::StackDisplayState stackDisplayState;
    kestrum::StackIndex stackIndex;
    std::vector<kestrum::StackDisplayItem> displayItems;
    // Aligned with displayItems.
    std::vector<MediaGridItemPresentation> presentations;
    // Stack id of every item in a stack, by raw ref.
    QHash<QString, QString> stackIDByRef;

    static BrowserProjection project(const BrowserProjectionInput& input);

    // With `active`, the items with a position first by increasing position
    // (equal positions keep their order), then the others in their order;
    // otherwise the items unchanged.
    static std::vector<kestrum::SessionCullable> applyCustomOrder(std::vector<kestrum::SessionCullable> items,
                                                                  const QHash<QString, qint64>& positions, bool active);
};

} // namespace vantrel
