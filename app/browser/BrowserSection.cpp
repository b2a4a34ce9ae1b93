#include "app/browser/BrowserSection.h"

#include "app/browser/GridSectionBuilder.h"

#include <QHash>

#include <algorithm>

namespace vantrel {

std::vector<BrowserSection>
makeBrowserSections(const std::vector<MediaGridItemPresentation>& presentations,
                    const std::vector<BrowserItemID>& browserItemIDs, GridGroupingKey key, bool descending,
                    const std::optional<kestrum::VisualSimilarityGroupingResult>& similarityResult,
                    const DateSectionContext& dateContext)
{
    if (presentations.empty())
        return {};
    if (key == GridGroupingKey::none) {
        // One untitled section of every cell, in display order (cell ids are
        // unique, so each cell is named by the id at its own index).
        BrowserSection all{QStringLiteral("all"), QString(), {}, {}};
        const size_t paired = std::min(presentations.size(), browserItemIDs.size());
        all.itemIDs.assign(browserItemIDs.begin(), browserItemIDs.begin() + qsizetype(paired));
        all.itemRefs.reserve(presentations.size());
        for (const MediaGridItemPresentation& presentation : presentations)
            all.itemRefs.push_back(presentation.snapshot.cullable.ref);
        return {std::move(all)};
    }
    QHash<QString, BrowserItemID> itemIDByPresentationID;
    const size_t paired = std::min(presentations.size(), browserItemIDs.size());
    for (size_t index = 0; index < paired; ++index) {
        if (!itemIDByPresentationID.contains(presentations[index].id))
            itemIDByPresentationID.insert(presentations[index].id, browserItemIDs[index]);
    }
    std::vector<BrowserSection> sections;
    for (const MediaGridSection& gridSection :
         GridSectionBuilder::sections(presentations, key, descending, similarityResult, dateContext)) {
        BrowserSection section{gridSection.id, gridSection.title, {}, {}};
        section.itemIDs.reserve(gridSection.items.size());
        section.itemRefs.reserve(gridSection.items.size());
        for (const MediaGridItemPresentation& item : gridSection.items) {
            const auto found = itemIDByPresentationID.constFind(item.id);
            if (found != itemIDByPresentationID.constEnd())
                section.itemIDs.push_back(*found);
            section.itemRefs.push_back(item.snapshot.cullable.ref);
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

} // namespace vantrel
