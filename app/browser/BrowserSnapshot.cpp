#include "app/browser/BrowserSnapshot.h"

#include <QSet>

namespace vantrel {

namespace {

// Keeps the first value stored under a key.
template <typename Hash, typename Key, typename Value> void insertIfAbsent(Hash& hash, const Key& key, Value value)
{
    if (!hash.contains(key))
        hash.insert(key, std::move(value));
}

} // namespace

BrowserSnapshot::BrowserSnapshot(Content content) : content_(std::move(content))
{
    Q_ASSERT(content_.browserItemIDs.size() == content_.displayItems.size());
    const qsizetype count = qsizetype(content_.displayItems.size());
    snapshots_.reserve(size_t(count));
    refs_.reserve(size_t(count));
    BrowserSection all{QStringLiteral("all"), QString(), {}, {}};
    int number = 0;
    for (qsizetype index = 0; index < count; ++index) {
        const kestrum::SessionCullable& item = content_.displayItems[size_t(index)].snapshot;
        const BrowserItemID& itemID = content_.browserItemIDs[size_t(index)];
        snapshots_.push_back(item);
        refs_.push_back(item.cullable.ref);
        all.itemIDs.push_back(itemID);
        all.itemRefs.push_back(item.cullable.ref);
        insertIfAbsent(indexByRef_, item.cullable.ref, index);
        insertIfAbsent(indexByBrowserItemID_, itemID, index);
        insertIfAbsent(browserItemIDByRawRef_, item.cullable.ref.rawValue, itemID);
        if (index < qsizetype(content_.presentations.size())) {
            const QString& cellID = content_.presentations[size_t(index)].id;
            insertIfAbsent(indexByID_, cellID, index);
            insertIfAbsent(browserItemIDByRawRef_, cellID, itemID);
        }
        ++number;
        insertIfAbsent(imageNumbersByRef_, item.cullable.ref, number);
    }
    if (!all.itemIDs.empty())
        sections_.push_back(std::move(all));
}

std::shared_ptr<const BrowserSnapshot> BrowserSnapshot::withSelection(BrowserSelection selection) const
{
    auto copy = std::make_shared<BrowserSnapshot>(*this);
    copy->id_ = QUuid::createUuid();
    copy->content_.selection = std::move(selection);
    return copy;
}

std::optional<qsizetype> BrowserSnapshot::indexOf(const BrowserItemID& itemID) const
{
    const auto found = indexByBrowserItemID_.constFind(itemID);
    if (found == indexByBrowserItemID_.constEnd())
        return std::nullopt;
    return *found;
}

std::vector<kestrum::SessionCullable> BrowserSnapshot::selectedSnapshots() const
{
    std::vector<kestrum::SessionCullable> selected;
    QSet<kestrum::CullableRef> seen;
    for (size_t index = 0; index < content_.browserItemIDs.size(); ++index) {
        if (!content_.selection.itemIDs.contains(content_.browserItemIDs[index]))
            continue;
        const kestrum::SessionCullable& snapshot = snapshots_[index];
        if (seen.contains(snapshot.cullable.ref))
            continue;
        seen.insert(snapshot.cullable.ref);
        selected.push_back(snapshot);
    }
    return selected;
}

} // namespace vantrel
