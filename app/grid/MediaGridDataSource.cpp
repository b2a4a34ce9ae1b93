#include "app/grid/MediaGridDataSource.h"

namespace vantrel {

MediaGridDataSource::MediaGridDataSource(std::vector<Section> sections) : sections_(std::move(sections))
{
    for (int s = 0; s < int(sections_.size()); ++s) {
        const auto& items = sections_[size_t(s)].itemIDs;
        indexPathByID_.reserve(indexPathByID_.size() + qsizetype(items.size()));
        for (int i = 0; i < int(items.size()); ++i)
            indexPathByID_.insert(items[size_t(i)], IndexPath{s, i});
        totalItemCount_ += int(items.size());
    }
}

int MediaGridDataSource::numberOfItems(int section) const
{
    return section >= 0 && section < numberOfSections() ? int(sections_[size_t(section)].itemIDs.size()) : 0;
}

std::vector<int> MediaGridDataSource::sectionItemCounts() const
{
    std::vector<int> counts;
    counts.reserve(sections_.size());
    for (const auto& section : sections_)
        counts.push_back(int(section.itemIDs.size()));
    return counts;
}

std::optional<BrowserItemID> MediaGridDataSource::itemIdentifier(const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= numberOfSections())
        return std::nullopt;
    const auto& items = sections_[size_t(indexPath.section)].itemIDs;
    if (indexPath.item < 0 || indexPath.item >= int(items.size()))
        return std::nullopt;
    return items[size_t(indexPath.item)];
}

std::optional<MediaGridDataSource::IndexPath> MediaGridDataSource::indexPath(const BrowserItemID& itemID) const
{
    const auto found = indexPathByID_.constFind(itemID);
    if (found == indexPathByID_.cend())
        return std::nullopt;
    return *found;
}

std::optional<int> MediaGridDataSource::sectionIndex(const QString& sectionID) const
{
    for (int s = 0; s < numberOfSections(); ++s)
        if (sections_[size_t(s)].id == sectionID)
            return s;
    return std::nullopt;
}

std::optional<QString> MediaGridDataSource::sectionIdentifier(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return std::nullopt;
    return sections_[size_t(section)].id;
}

std::vector<MediaGridDataSource::IndexPath> MediaGridDataSource::allIndexPaths() const
{
    std::vector<IndexPath> paths;
    paths.reserve(size_t(totalItemCount_));
    for (int s = 0; s < numberOfSections(); ++s)
        for (int i = 0; i < numberOfItems(s); ++i)
            paths.push_back({s, i});
    return paths;
}

} // namespace vantrel
