#pragma once

#include "Kestrum/analysis/VisualSimilarityGroupingResult.h"
#include "Kestrum/model/CullableRef.h"
#include "app/browser/BrowserItemID.h"
#include "app/browser/DateSectionBuilder.h"
#include "app/grid/MediaGridItemPresentation.h"
#include "app/tabs/GridGroupingKey.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantrel {

struct MediaGridSection;

// One section of a tab's grid: its entries in display order and their refs.
struct BrowserSection {
    QString id;
    QString title;
    std::vector<BrowserItemID> itemIDs;
    std::vector<kestrum::CullableRef> itemRefs;

    friend bool operator==(const BrowserSection&, const BrowserSection&) = default;
};

// The sections of a snapshot: the grid sections of `presentations` for the
// key, each cell named by the browser item id at its index (index by index
// over the shorter list; cells without one are left out of `itemIDs`, not
// of `itemRefs`).
std::vector<BrowserSection>
makeBrowserSections(const std::vector<MediaGridItemPresentation>& presentations,
                    const std::vector<BrowserItemID>& browserItemIDs, GridGroupingKey key, bool descending,
                    const std::optional<kestrum::VisualSimilarityGroupingResult>& similarityResult,
                    const DateSectionContext& dateContext = {});

} // namespace vantrel
