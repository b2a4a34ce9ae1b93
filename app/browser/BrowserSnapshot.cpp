#include "app/browser/BrowserSnapshot.h"

#include <QSet>

namespace vantrel {

BrowserSnapshot::BrowserSnapshot(qint64 version, BrowserSelection selection, std::vector<BrowserItemID> itemIDs,
                                 std::vector<kestrum::SessionCullable> snapshots)
    : version_(version), selection_(std::move(selection)), itemIDs_(std::move(itemIDs)),
      snapshots_(std::move(snapshots))
{
    Q_ASSERT(itemIDs_.size() == snapshots_.size());
    int number = 0;
    for (const kestrum::SessionCullable& snapshot : snapshots_) {
        ++number;
        if (!imageNumbersByRef_.contains(snapshot.cullable.ref))
            imageNumbersByRef_.insert(snapshot.cullable.ref, number);
    }
}

std::shared_ptr<const BrowserSnapshot> BrowserSnapshot::withSelection(BrowserSelection selection) const
{
    auto copy = std::make_shared<BrowserSnapshot>(*this);
    copy->id_ = QUuid::createUuid();
    copy->selection_ = std::move(selection);
    return copy;
}

std::optional<qsizetype> BrowserSnapshot::indexOf(const BrowserItemID& itemID) const
{
    for (size_t index = 0; index < itemIDs_.size(); ++index) {
        if (itemIDs_[index] == itemID)
            return qsizetype(index);
    }
    return std::nullopt;
}

std::vector<kestrum::SessionCullable> BrowserSnapshot::selectedSnapshots() const
{
    std::vector<kestrum::SessionCullable> selected;
    QSet<kestrum::CullableRef> seen;
    for (size_t index = 0; index < itemIDs_.size(); ++index) {
        if (!selection_.itemIDs.contains(itemIDs_[index]))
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
