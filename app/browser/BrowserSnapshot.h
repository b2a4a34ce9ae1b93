#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/StackDisplayItem.h"
#include "app/browser/BrowserSection.h"
#include "app/browser/BrowserSelection.h"
#include "app/grid/MediaGridItemPresentation.h"
#include "app/tabs/GridGroupingKey.h"

#include <QHash>
#include <QUuid>

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace vantrel {

// Everything a tab shows, published as one immutable object: the display
// items with their cells (presentations) and browser item ids, index-aligned,
// the sections, the selection and the lookup tables derived from them. A
// change always produces a new snapshot; consumers may compare snapshots by
// identity.
class BrowserSnapshot {
public:
    struct Content {
        qint64 version = 0;
        qint64 itemStructureVersion = 0;
        std::vector<kestrum::StackDisplayItem> displayItems;
        std::vector<MediaGridItemPresentation> presentations;
        std::vector<BrowserItemID> browserItemIDs;
        BrowserSelection selection;
        GridGroupingKey groupingKey = GridGroupingKey::none;
        // The refs whose cells changed; none means any may have.
        std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs;
    };

    explicit BrowserSnapshot(Content content);

    // The same content with another selection: a new id, the same version.
    std::shared_ptr<const BrowserSnapshot> withSelection(BrowserSelection selection) const;

    QUuid id() const { return id_; }
    qint64 version() const { return content_.version; }
    qint64 itemStructureVersion() const { return content_.itemStructureVersion; }
    const BrowserSelection& selection() const { return content_.selection; }
    GridGroupingKey groupingKey() const { return content_.groupingKey; }
    const std::vector<kestrum::StackDisplayItem>& displayItems() const { return content_.displayItems; }
    const std::vector<MediaGridItemPresentation>& presentations() const { return content_.presentations; }
    const std::vector<BrowserItemID>& browserItemIDs() const { return content_.browserItemIDs; }
    const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs() const { return content_.changedRefs; }
    // Aligned with the display items: each one's session item and ref.
    const std::vector<kestrum::SessionCullable>& snapshots() const { return snapshots_; }
    const std::vector<kestrum::CullableRef>& refs() const { return refs_; }
    // The grid's sections in display order. Until the grid groups its
    // entries, every grouping shows them in one section.
    const std::vector<BrowserSection>& sections() const { return sections_; }
    // True when every display item has its cell.
    bool hasAlignedPresentations() const { return content_.presentations.size() == content_.displayItems.size(); }

    // First index of each ref, of each cell id and of each browser item id;
    // the browser item id of each cell id and raw ref (first cell wins).
    const QHash<kestrum::CullableRef, qsizetype>& indexByRef() const { return indexByRef_; }
    const QHash<QString, qsizetype>& indexByID() const { return indexByID_; }
    const QHash<BrowserItemID, qsizetype>& indexByBrowserItemID() const { return indexByBrowserItemID_; }
    const QHash<QString, BrowserItemID>& browserItemIDByRawRef() const { return browserItemIDByRawRef_; }
    // The image number of every shown item as the grid numbers them (from 1,
    // in display order; an item shown twice keeps its first number).
    const QHash<kestrum::CullableRef, int>& imageNumbersByRef() const { return imageNumbersByRef_; }

    // The position of an entry, none when it is not shown.
    std::optional<qsizetype> indexOf(const BrowserItemID& itemID) const;
    // The selected items, once each, in display order.
    std::vector<kestrum::SessionCullable> selectedSnapshots() const;

private:
    QUuid id_ = QUuid::createUuid();
    Content content_;
    std::vector<kestrum::SessionCullable> snapshots_;
    std::vector<kestrum::CullableRef> refs_;
    std::vector<BrowserSection> sections_;
    QHash<kestrum::CullableRef, qsizetype> indexByRef_;
    QHash<QString, qsizetype> indexByID_;
    QHash<BrowserItemID, qsizetype> indexByBrowserItemID_;
    QHash<QString, BrowserItemID> browserItemIDByRawRef_;
    QHash<kestrum::CullableRef, int> imageNumbersByRef_;
};

} // namespace vantrel
