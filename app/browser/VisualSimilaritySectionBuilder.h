#pragma once

#include "Kestrum/analysis/VisualSimilarityGroupingResult.h"
#include "app/browser/MediaGridSection.h"

#include <optional>
#include <vector>

namespace vantrel {

// Numbered scene sections ("Scene 1", "Scene 2", …) from the tab's latest
// similarity result. Only shown items are listed: groups are gathered in
// the result's order, each in display order, and every shown item outside
// the result gets a scene of its own, oldest capture first. Without a
// result yet, one section holds every item while the analysis runs.
namespace VisualSimilaritySectionBuilder {

std::vector<MediaGridSection>
visualSimilaritySections(const std::vector<MediaGridItemPresentation>& presentations,
                         const std::optional<kestrum::VisualSimilarityGroupingResult>& result);

} // namespace VisualSimilaritySectionBuilder

} // namespace vantrel
