#include "app/browser/BrowserSection.h"

#include "app/browser/GridSectionBuilder.h"

#include <QHash>

#include <algorithm>

namespace vantrel {

namespace {

bool isDateGrouping(GridGroupingKey key)
{
    return key == GridGroupingKey::hour || key == GridGroupingKey::day || key == GridGroupingKey::week ||
           key == GridGroupingKey::month || key == GridGroupingKey::year;
}

} // namespace

std::vector<BrowserSection>
makeBrowserSections(const std::vector<MediaGridItemPresentation>& presentations,
                    const std::vector<BrowserItemID>& browserItemIDs, GridGroupingKey key, bool descending,
                    const std::optional<kestrum::VisualSimilarityGroupingResult>& similarityResult,
                    const DateSectionContext& dateContext)
{
    if (presentations.empty())
        return {};
    const size_t paired = std::min(presentations.size(), browserItemIDs.size());
    if (key == GridGroupingKey::none) {
        // One untitled section of every cell, in display order (cell ids are
        // unique, so each cell is named by the id at its own index).
        BrowserSection all{QStringLiteral("all"), QString(), {}, {}};
        all.itemIDs.assign(browserItemIDs.begin(), browserItemIDs.begin() + qsizetype(paired));
        all.itemRefs.reserve(presentations.size());
        for (const MediaGridItemPresentation& presentation : presentations)
            all.itemRefs.push_back(presentation.snapshot.cullable.ref);
        return {std::move(all)};
    }
    if (isDateGrouping(key)) {
        // Date sections name their cells by position: each cell takes the id
        // at its own index.
        std::vector<BrowserSection> sections;
        for (DateSectionBuilder::SectionIndexes& dated :
             DateSectionBuilder::dateSectionIndexes(presentations, key, descending, dateContext)) {
            BrowserSection section{std::move(dated.id), std::move(dated.title), {}, {}};
            section.itemIDs.reserve(dated.indexes.size());
            section.itemRefs.reserve(dated.indexes.size());
            for (const size_t index : dated.indexes) {
                if (index < paired)
                    section.itemIDs.push_back(browserItemIDs[index]);
                section.itemRefs.push_back(presentations[index].snapshot.cullable.ref);
            }
            sections.push_back(std::move(section));
        }
        return sections;
    }
    QHash<QString, BrowserItemID> itemIDByPresentationID;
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
