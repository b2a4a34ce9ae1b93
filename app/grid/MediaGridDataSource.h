#pragma once

#include "app/browser/BrowserItemID.h"
#include "app/grid/MediaGridEdgeToEdgeLayout.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vantrel {

// What the grid shows, as sections of item ids: the collection view's data.
// A section's items are empty while it is collapsed. Converts between item
// ids and index paths; an id that is not shown has no index path.
class MediaGridDataSource {
public:
    using IndexPath = MediaGridEdgeToEdgeLayout::IndexPath;

    struct Section {
        QString id;
        std::vector<BrowserItemID> itemIDs;
        friend bool operator==(const Section&, const Section&) = default;
    };

    MediaGridDataSource() = default;
    explicit MediaGridDataSource(std::vector<Section> sections);

    const std::vector<Section>& sections() const { return sections_; }
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfItems(int section) const;
    int totalItemCount() const { return totalItemCount_; }
    // The item counts of the sections, in order (what the layout takes).
    std::vector<int> sectionItemCounts() const;

    std::optional<BrowserItemID> itemIdentifier(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPath(const BrowserItemID& itemID) const;
    std::optional<int> sectionIndex(const QString& sectionID) const;
    std::optional<QString> sectionIdentifier(int section) const;
    // Every index path in order: sections from 0, items from 0 in each.
    std::vector<IndexPath> allIndexPaths() const;

    friend bool operator==(const MediaGridDataSource& a, const MediaGridDataSource& b)
    {
        return a.sections_ == b.sections_;
    }

private:
    std::vector<Section> sections_;
    QHash<BrowserItemID, IndexPath> indexPathByID_;
    int totalItemCount_ = 0;
};

} // namespace vantrel
