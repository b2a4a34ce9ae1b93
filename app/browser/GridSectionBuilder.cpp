#include "app/browser/GridSectionBuilder.h"

#include "app/browser/MetadataSectionBuilder.h"
#include "app/browser/VisualSimilaritySectionBuilder.h"

namespace vantrel::GridSectionBuilder {

std::vector<MediaGridSection> sections(const std::vector<MediaGridItemPresentation>& presentations, GridGroupingKey key,
                                       bool descending,
                                       const std::optional<kestrum::VisualSimilarityGroupingResult>& similarityResult,
                                       const DateSectionContext& dateContext)
{
    if (presentations.empty())
        return {};
    switch (key) {
    case GridGroupingKey::none:
        return {{QStringLiteral("all"), QString(), presentations}};
    case GridGroupingKey::stack:
        return MetadataSectionBuilder::stackSections(presentations, descending);
    case GridGroupingKey::cameraModel:
        return MetadataSectionBuilder::cameraSections(presentations, descending);
    case GridGroupingKey::lens:
        return MetadataSectionBuilder::lensSections(presentations, descending);
    case GridGroupingKey::iso:
        return MetadataSectionBuilder::isoSections(presentations, descending);
    case GridGroupingKey::location:
        return MetadataSectionBuilder::locationSections(presentations, descending);
    case GridGroupingKey::hour:
    case GridGroupingKey::day:
    case GridGroupingKey::week:
    case GridGroupingKey::month:
    case GridGroupingKey::year:
        return DateSectionBuilder::dateSections(presentations, key, descending, dateContext);
    case GridGroupingKey::visualSimilarity:
        return VisualSimilaritySectionBuilder::visualSimilaritySections(presentations, similarityResult);
    }
    return {};
}

} // namespace vantrel::GridSectionBuilder
