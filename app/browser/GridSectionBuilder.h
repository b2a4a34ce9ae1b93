#pragma once

#include "Kestrum/analysis/VisualSimilarityGroupingResult.h"
#include "app/browser/DateSectionBuilder.h"
#include "app/browser/MediaGridSection.h"
#include "app/tabs/GridGroupingKey.h"

#include <optional>
#include <vector>

namespace vantrel {

// The grid's sections for a grouping key, in the order the grid shows
// them: none without cells; one untitled section "all" without grouping;
// otherwise the builder of the key. `descending` follows the tab's sort
// order (similarity scenes ignore it); the similarity result is read only
// for that key. Pure: safe to run off the GUI thread.
namespace GridSectionBuilder {

std::vector<MediaGridSection> sections(const std::vector<MediaGridItemPresentation>& presentations, GridGroupingKey key,
                                       bool descending,
                                       const std::optional<kestrum::VisualSimilarityGroupingResult>& similarityResult,
                                       const DateSectionContext& dateContext = {});

} // namespace GridSectionBuilder

} // namespace vantrel
