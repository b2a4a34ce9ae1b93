#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/browser/BrowserSelection.h"

#include <QHash>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace vantrel {

// Everything a tab shows, published as one immutable object: the entries in
// display order with their browser item ids, the selection and the image
// number of every entry. A change always produces a new snapshot; consumers
// may compare snapshots by identity.
class BrowserSnapshot {
public:
    BrowserSnapshot(qint64 version, BrowserSelection selection, std::vector<BrowserItemID> itemIDs,
                    std::vector<kestrum::SessionCullable> snapshots);

    // The same content with another selection: a new id, the same version.
    std::shared_ptr<const BrowserSnapshot> withSelection(BrowserSelection selection) const;

    QUuid id() const { return id_; }
    qint64 version() const { return version_; }
    const BrowserSelection& selection() const { return selection_; }
    // Aligned with snapshots(): the id of each entry.
    const std::vector<BrowserItemID>& itemIDs() const { return itemIDs_; }
    const std::vector<kestrum::SessionCullable>& snapshots() const { return snapshots_; }
    // The image number of every shown item as the grid numbers them (from 1,
    // in display order; an item shown twice keeps its first number).
    const QHash<kestrum::CullableRef, int>& imageNumbersByRef() const { return imageNumbersByRef_; }

    // The position of an entry, none when it is not shown.
    std::optional<qsizetype> indexOf(const BrowserItemID& itemID) const;
    // The selected items, once each, in display order.
    std::vector<kestrum::SessionCullable> selectedSnapshots() const;

private:
    QUuid id_ = QUuid::createUuid();
    qint64 version_ = 0;
    BrowserSelection selection_;
    std::vector<BrowserItemID> itemIDs_;
    std::vector<kestrum::SessionCullable> snapshots_;
    QHash<kestrum::CullableRef, int> imageNumbersByRef_;
};

} // namespace vantrel
