#pragma once

#include "Kestrum/analysis/VisualSimilarityGroupingResult.h"
#include "Kestrum/model/SharedVector.h"
#include "Kestrum/query/SortOrder.h"
#include "Kestrum/stacks/StackIndex.h"
#include "app/browser/BrowserPublication.h"
#include "app/browser/BrowserSelectionSummary.h"
#include "app/browser/BrowserSnapshot.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace vantrel {

// The browser model of one tab: the published snapshot the views observe,
// the session's items and the last query result with their indexes, the
// stable browser item ids, the selection caches and the reconciliation
// generation with which the tab discards stale asynchronous work. Lives on
// the GUI thread; the tab is its only writer.
class BrowserStore : public QObject {
    Q_OBJECT

public:
    explicit BrowserStore(QObject* parent = nullptr);

    // The published snapshot (never null).
    std::shared_ptr<const BrowserSnapshot> snapshot() const { return snapshot_; }
    // Publishes `snapshot`; the object already published notifies nobody.
    void setSnapshot(std::shared_ptr<const BrowserSnapshot> snapshot);

    // Publishes the next snapshot (version + 1) of the display items and
    // their cells with sections for the grouping key. Known entries keep
    // their browser item ids. Without `structureChanged` the selection (the
    // given one, else the published one) is kept as it is, and the same
    // entries without grouping reuse the published ids, tables and
    // sections. With it, the item structure version rises and the selection
    // is carried over: selected entries that are gone move to a cell of the
    // same item, then to the nearest surviving neighbour in `previousOrder`
    // (the order the user last saw), else to the first entry. Answers true
    // only when the selection fell back to the first entry (the views then
    // scroll to the top).
    bool publishProjection(std::vector<kestrum::StackDisplayItem> displayItems,
                           std::vector<MediaGridItemPresentation> presentations, GridGroupingKey groupingKey,
                           kestrum::SortOrder sortOrder,
                           const std::optional<kestrum::VisualSimilarityGroupingResult>& visualSimilarityResult,
                           std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs, bool structureChanged,
                           const std::vector<BrowserItemID>& previousOrder,
                           const std::optional<BrowserSelection>& selection);
    // publishProjection in three steps, for a tab that builds large
    // snapshots off the GUI thread: prepare (ids, selection; GUI thread),
    // BrowserPublication::buildSnapshot (any thread), install (GUI thread).
    // Installing answers what publishProjection would, or none when the
    // store published another structure or changed its ids meanwhile (the
    // caller then prepares again). A selection made or entries replaced in
    // place meanwhile are kept: the newer selection is carried over to the
    // new entries, and the caller re-applies the replaced items.
    BrowserPublication preparePublication(
        std::vector<kestrum::StackDisplayItem> displayItems, std::vector<MediaGridItemPresentation> presentations,
        GridGroupingKey groupingKey, kestrum::SortOrder sortOrder,
        const std::optional<kestrum::VisualSimilarityGroupingResult>& visualSimilarityResult,
        std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs, bool structureChanged,
        const std::vector<BrowserItemID>& previousOrder, const std::optional<BrowserSelection>& selection);
    std::optional<bool> installPublication(BrowserPublication publication,
                                           std::shared_ptr<const BrowserSnapshot> built);
    // Publishes the next snapshot with these entries replaced by new
    // versions of themselves (the same ref and cell id at the same index),
    // as publishProjection without a structure change would with the whole
    // list: the selection stays, and the ids, tables and sections are kept
    // while every replaced entry stays in its section. Entries of
    // `changedRefs` count as changed.
    void publishReplacedEntries(std::vector<BrowserSnapshot::EntryReplacement> replacements,
                                GridGroupingKey groupingKey, kestrum::SortOrder sortOrder,
                                const std::optional<kestrum::VisualSimilarityGroupingResult>& visualSimilarityResult,
                                std::unordered_set<kestrum::CullableRef> changedRefs);
    // What date section titles are written with from now on: the user's
    // date display settings and locale.
    void setDateSectionContext(DateSectionContext context) { dateSectionContext_ = std::move(context); }
    // Raised by each publication that changes the structure.
    qint64 itemStructureVersion() const { return itemStructureVersion_; }

    // Publishes a copy with another selection when it differs: ids this
    // store does not know are dropped (known ids of entries not shown stay);
    // the anchor stays when it is still selected, else one of the selected
    // ids takes its place.
    void setSelection(const QSet<BrowserItemID>& itemIDs, const std::optional<BrowserItemID>& anchorID);
    // The selection setSelection would publish.
    BrowserSelection makeSelection(const QSet<BrowserItemID>& itemIDs,
                                   const std::optional<BrowserItemID>& anchorID) const;
    // makeSelection of the main ids of these raw refs.
    BrowserSelection selectionForRawRefs(const QSet<QString>& rawRefs,
                                         const std::optional<QString>& anchorRawRef) const;
    // The id of a cell id or raw ref: the published snapshot's, else a
    // representation's, else the item's main id.
    std::optional<BrowserItemID> itemIDForRawRef(const QString& rawRef) const;
    // The main id of a known item.
    std::optional<BrowserItemID> itemIDForRef(const kestrum::CullableRef& ref) const;
    // The id of a cell: the item's main id, or for a separately shown file
    // the id kept for that cell id.
    BrowserItemID itemIDForPresentation(const MediaGridItemPresentation& presentation);
    // True for a main or representation id this store knows.
    bool containsItem(const BrowserItemID& itemID) const { return refByItemID_.contains(itemID); }

    // Every loaded item of the source, in source order, with its indexes.
    // (Shared: a copy for a background projection costs one reference.)
    const kestrum::SharedVector<kestrum::SessionCullable>& sourceSnapshots() const { return sourceSnapshots_; }
    // Replaces the item list and rebuilds its indexes; items that left lose
    // their ids.
    void replaceSourceSnapshots(std::vector<kestrum::SessionCullable> snapshots);
    // Puts the new versions of these items into the item list (matched by
    // ref; unknown ones are appended); with `structural` the stack index is
    // rebuilt too. Answers the installed versions by ref.
    QHash<kestrum::CullableRef, kestrum::SessionCullable>
    replaceChangedSourceSnapshots(const std::vector<kestrum::SessionCullable>& items, bool structural);
    // Writes the projected versions back into the item list, appending
    // projected items it lacks; true when the list changed.
    bool mergeProjectedSnapshots();
    const QHash<kestrum::CullableRef, kestrum::SessionCullable>& sourceSnapshotsByRef() const
    {
        return sourceSnapshotsByRef_;
    }
    std::optional<kestrum::SessionCullable> sourceSnapshot(const kestrum::CullableRef& ref) const;
    const kestrum::StackIndex& sourceStackIndex() const { return sourceStackIndex_; }
    const QSet<QString>& sourceStackIDs() const { return sourceStackIDs_; }

    // The last query result and the refs whose details it lacked.
    const kestrum::SharedVector<kestrum::SessionCullable>& projectedSnapshots() const { return projectedSnapshots_; }
    void setProjectedSnapshots(kestrum::SharedVector<kestrum::SessionCullable> snapshots)
    {
        projectedSnapshots_ = std::move(snapshots);
    }
    // Puts these versions in place of the query result's items of the same
    // ref (with `firstOnly`, in place of the first such item only).
    void replaceProjectedSnapshots(const QHash<kestrum::CullableRef, kestrum::SessionCullable>& versions,
                                   bool firstOnly);
    const std::unordered_set<kestrum::CullableRef>& projectionMissingDetails() const
    {
        return projectionMissingDetails_;
    }
    void setProjectionMissingDetails(std::unordered_set<kestrum::CullableRef> refs)
    {
        projectionMissingDetails_ = std::move(refs);
    }

    // Every known item's main id by raw ref (also items the query hides),
    // and the ids of separately shown files by cell id.
    const QHash<QString, BrowserItemID>& itemIDByRawRef() const { return itemIDByRawRef_; }
    const QHash<QString, BrowserItemID>& representationItemIDs() const { return representationItemIDs_; }

    // The selection of the published snapshot: the raw refs, the anchor's
    // raw ref, the selected items (once each, in display order), those the
    // user may change, and their summary.
    const QSet<QString>& selectedRawRefsCache() const { return selectedRawRefsCache_; }
    const std::optional<QString>& selectionAnchorRawRefCache() const { return selectionAnchorRawRefCache_; }
    const std::vector<kestrum::SessionCullable>& selectedSnapshotsCache() const { return selectedSnapshotsCache_; }
    const std::vector<kestrum::SessionCullable>& selectedMutableSnapshotsCache() const
    {
        return selectedMutableSnapshotsCache_;
    }
    const BrowserSelectionSummary& selectionSummaryCache() const { return selectionSummaryCache_; }

    // The token of the tab's asynchronous work; grows by one and wraps.
    quint64 reconciliationGeneration() const { return reconciliationGeneration_; }
    void bumpReconciliationGeneration() { ++reconciliationGeneration_; }

    // ---- Structural transactions and item refresh ----
    // A structural transaction brackets a rename: while one is open, session
    // updates are only noted. None of these fields notifies.
    int structuralTransactionDepth() const { return structuralTransactionDepth_; }
    bool structuralTransactionRequiresReconciliation() const { return structuralTransactionRequiresReconciliation_; }
    void setStructuralTransactionRequiresReconciliation(bool required)
    {
        structuralTransactionRequiresReconciliation_ = required;
    }
    bool hasCoalescedSessionUpdates() const { return hasCoalescedSessionUpdates_; }
    void setHasCoalescedSessionUpdates(bool coalesced) { hasCoalescedSessionUpdates_ = coalesced; }
    // Opens a (nested) transaction; the outermost one makes pending
    // asynchronous results obsolete and asks for a reconciliation at its end.
    void beginStructuralTransaction();
    // Closes one level (the tab's endStructuralTransaction decides what the
    // end means); false when none was open.
    bool closeStructuralTransactionLevel();
    // Re-keys the item-id tables for renamed items: a renamed item keeps its
    // browser item id (and with it its selection); the selection caches
    // then name the new refs.
    void applyRenames(const QHash<kestrum::CullableRef, kestrum::CullableRef>& renames);
    // Forgets every item id (the tab then publishes an empty list).
    void resetItemIDs();

private:
    int structuralTransactionDepth_ = 0;
    bool structuralTransactionRequiresReconciliation_ = false;
    bool hasCoalescedSessionUpdates_ = false;

public:
    // ---- end of structural transactions ----

signals:
    void snapshotChanged();
    void itemStructureVersionChanged();

private:
    // What the published snapshot's ids and sections were made from, while
    // the store itself published it.
    struct PublishedInputs {
        quint64 itemIDGeneration = 0;
        kestrum::SortOrder sortOrder = kestrum::SortOrder::ascending;
        DateSectionContext dateContext;
    };

    void installSnapshot(std::shared_ptr<const BrowserSnapshot> snapshot);
    // True when publishing these replacements through publishProjection
    // would keep every id, table and section of the published snapshot.
    bool keepsPublishedStructure(const std::vector<BrowserSnapshot::EntryReplacement>& replacements,
                                 GridGroupingKey groupingKey, kestrum::SortOrder sortOrder) const;
    void rebuildSourceIndexes();
    // Records a fresh main id for a ref that has none; true when it did.
    bool addItemID(const kestrum::CullableRef& ref);
    void rebuildItemIDLookups();
    void rebuildSelectionCaches(const BrowserSnapshot& snapshot);
    // Moves the selected entries that are gone to a cell of the same item,
    // then reconciles the result with the new entries; true in the second
    // member when it fell back to the first entry.
    std::pair<BrowserSelection, bool> carrySelectionOver(BrowserSelection selection,
                                                         const std::vector<BrowserItemID>& newIDs,
                                                         const std::vector<kestrum::StackDisplayItem>& displayItems,
                                                         const std::vector<MediaGridItemPresentation>& presentations,
                                                         const std::vector<BrowserItemID>& previousOrder) const;
    // Keeps the selected ids that are still `shown` (the new entries and
    // items inside collapsed stacks), else moves to a neighbour in
    // `previousOrder`, else to the first of `newIDs`.
    static std::pair<BrowserSelection, bool> reconcileSelection(const BrowserSelection& selection,
                                                                const QSet<BrowserItemID>& shown,
                                                                const std::vector<BrowserItemID>& newIDs,
                                                                const std::vector<BrowserItemID>& previousOrder);

    std::shared_ptr<const BrowserSnapshot> snapshot_;
    kestrum::SharedVector<kestrum::SessionCullable> sourceSnapshots_;
    QHash<kestrum::CullableRef, kestrum::SessionCullable> sourceSnapshotsByRef_;
    QHash<kestrum::CullableRef, qsizetype> sourceIndexByRef_;
    kestrum::StackIndex sourceStackIndex_;
    QSet<QString> sourceStackIDs_;
    kestrum::SharedVector<kestrum::SessionCullable> projectedSnapshots_;
    std::unordered_set<kestrum::CullableRef> projectionMissingDetails_;
    QHash<kestrum::CullableRef, BrowserItemID> itemIDByRef_;
    QHash<QString, BrowserItemID> itemIDByRawRef_;
    QHash<BrowserItemID, kestrum::CullableRef> refByItemID_;
    QHash<QString, BrowserItemID> representationItemIDs_;
    QHash<BrowserItemID, kestrum::CullableRef> representationRefs_;
    QSet<QString> selectedRawRefsCache_;
    std::optional<QString> selectionAnchorRawRefCache_;
    std::vector<kestrum::SessionCullable> selectedSnapshotsCache_;
    std::vector<kestrum::SessionCullable> selectedMutableSnapshotsCache_;
    BrowserSelectionSummary selectionSummaryCache_;
    DateSectionContext dateSectionContext_;
    qint64 itemStructureVersion_ = 0;
    quint64 reconciliationGeneration_ = 0;
    // Raised by every change of the item-id tables.
    quint64 itemIDGeneration_ = 0;
    // Raised by every publication other than a new selection or entries
    // replaced in place.
    quint64 structureGeneration_ = 0;
    std::optional<PublishedInputs> publishedInputs_;
};

} // namespace vantrel
