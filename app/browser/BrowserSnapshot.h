#pragma once

#include "Kestrum/analysis/VisualSimilarityGroupingResult.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/query/SortOrder.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/StackDisplayItem.h"
#include "app/browser/BrowserSection.h"
#include "app/browser/BrowserSelection.h"
#include "app/browser/DateSectionBuilder.h"
#include "app/grid/MediaGridItemPresentation.h"
#include "app/tabs/GridGroupingKey.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

namespace vantrel {

// One section as the structure id compares it: id, title and entries.
struct SectionStructureSignature {
    QString id;
    QString title;
    std::vector<BrowserItemID> itemIDs;

    friend bool operator==(const SectionStructureSignature&, const SectionStructureSignature&) = default;
};

// Everything a tab shows, published as one immutable object: the display
// items with their cells (presentations) and browser item ids, index-aligned,
// the sections, the selection and the lookup tables between an entry's ref,
// cell id and browser item id. A change always produces a new snapshot;
// consumers compare snapshots by identity, by `version` (content) and by
// `structureID` (section layout).
//
// The content lives in shared immutable parts, so a copy with another
// selection, or with the previous structure, copies references only. A
// snapshot may be built on any thread; it never changes afterwards.
class BrowserSnapshot {
public:
    // A full build.
    struct Build {
        qint64 version = 0;
        qint64 itemStructureVersion = 0;
        std::vector<kestrum::StackDisplayItem> displayItems;
        std::vector<MediaGridItemPresentation> presentations;
        // Parallel to the presentations; when empty (with entries) they are
        // derived: the previous snapshot's id of each ref, else a fresh one.
        std::vector<BrowserItemID> browserItemIDs;
        BrowserSelection selection;
        GridGroupingKey groupingKey = GridGroupingKey::none;
        kestrum::SortOrder sortOrder = kestrum::SortOrder::ascending;
        std::optional<kestrum::VisualSimilarityGroupingResult> visualSimilarityResult;
        // The refs whose items changed; none means any may have.
        std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs;
        // What date section titles are written with.
        DateSectionContext dateContext;
    };

    // An empty snapshot (version 0, no entries, no sections).
    BrowserSnapshot();
    // A full build; `previous` is the snapshot this one replaces (its ids,
    // item tables and structure id are reused where they still apply).
    explicit BrowserSnapshot(Build build, const std::shared_ptr<const BrowserSnapshot>& previous = nullptr);

    // A build that keeps the previous snapshot's ids, tables and sections:
    // only for the same entries in the same order without grouping.
    static std::shared_ptr<const BrowserSnapshot> reusingStructure(
        qint64 version, std::vector<kestrum::StackDisplayItem> displayItems,
        std::vector<MediaGridItemPresentation> presentations, BrowserSelection selection, GridGroupingKey groupingKey,
        const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs, const BrowserSnapshot& previous);

    // A new version of the entry at `index`: the same ref and cell id with
    // new content.
    struct EntryReplacement {
        size_t index = 0;
        kestrum::StackDisplayItem displayItem;
        MediaGridItemPresentation presentation;
    };

    // `previous` with some entries replaced by new versions of themselves,
    // keeping its ids, tables, sections and selection: only when each
    // replacement keeps its entry's ref, cell id and section (the caller
    // checks). Consumes `previous`: when nothing else holds it, its lists
    // are moved rather than copied. Entries whose ref is in `changedRefs`
    // count as changed.
    static std::shared_ptr<const BrowserSnapshot>
    replacingEntries(std::shared_ptr<const BrowserSnapshot> previous, qint64 version,
                     std::vector<EntryReplacement> replacements, std::unordered_set<kestrum::CullableRef> changedRefs);

    // The same content with another selection: a new id, the same version
    // and structure id.
    std::shared_ptr<const BrowserSnapshot> withSelection(BrowserSelection selection) const;

    // The same content published again as `version` with `selection`: a
    // new id, the same structure id.
    std::shared_ptr<const BrowserSnapshot> republished(qint64 version, BrowserSelection selection) const;

    QUuid id() const { return id_; }
    qint64 version() const { return version_; }
    const BrowserSelection& selection() const { return selection_; }
    GridGroupingKey groupingKey() const { return groupingKey_; }
    const std::vector<kestrum::StackDisplayItem>& displayItems() const { return content_->displayItems; }
    const std::vector<MediaGridItemPresentation>& presentations() const { return content_->presentations; }
    // The session item of each display item, same order (gathered on first
    // use).
    const std::vector<kestrum::SessionCullable>& snapshots() const;
    // The entries whose item changed since the previous snapshot, and those
    // items' raw refs; none when the publication named no changed items
    // (then every entry counts as changed).
    const std::optional<QSet<BrowserItemID>>& changedPresentationIDs() const { return content_->changedIDs; }
    const std::optional<QSet<QString>>& changedPresentationRefs() const { return content_->changedRawRefs; }
    // The changed refs as the publication named them.
    const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs() const { return content_->changedRefs; }

    // The ref and the cell id of each entry, in display order.
    const std::vector<kestrum::CullableRef>& refs() const { return itemTables_->refs; }
    const std::vector<QString>& ids() const { return itemTables_->ids; }
    // First index of each ref and of each cell id.
    const QHash<kestrum::CullableRef, qsizetype>& indexByRef() const { return itemTables_->indexByRef; }
    const QHash<QString, qsizetype>& indexByID() const { return itemTables_->indexByID; }
    // True when the cell at each index shows the display item's ref there.
    bool hasAlignedPresentations() const { return itemTables_->hasAlignedPresentations; }
    qint64 itemStructureVersion() const { return itemStructureVersion_; }

    // The browser item id of each entry, in display order, and its lookups.
    const std::vector<BrowserItemID>& browserItemIDs() const { return idTables_->browserItemIDs; }
    const QHash<kestrum::CullableRef, BrowserItemID>& browserItemIDByRef() const
    {
        return idTables_->browserItemIDByRef;
    }
    // By cell id, then by raw ref where no cell id is the same text.
    const QHash<QString, BrowserItemID>& browserItemIDByRawRef() const { return idTables_->browserItemIDByRawRef; }
    const QHash<BrowserItemID, kestrum::CullableRef>& refByBrowserItemID() const
    {
        return idTables_->refByBrowserItemID;
    }
    const QHash<BrowserItemID, qsizetype>& indexByBrowserItemID() const { return idTables_->indexByBrowserItemID; }

    // The grid's sections in display order; none without cells.
    const std::vector<BrowserSection>& sections() const { return structure_->sections; }
    const std::vector<SectionStructureSignature>& sectionStructureSignature() const { return structure_->signature; }
    // Kept while the sections keep their ids, titles and entries.
    QUuid structureID() const { return structure_->structureID; }

    // The display index (image number) of each item that has one; an item
    // shown as two cells keeps the number of its first cell.
    QHash<kestrum::CullableRef, int> displayIndexByRef() const;
    // The position of an entry, none when it is not shown.
    std::optional<qsizetype> indexOf(const BrowserItemID& itemID) const;

private:
    // The parts are freed on a worker when the GUI thread lets go of the
    // last reference to a large one (makePart).
    template <typename Part> static std::shared_ptr<Part> makePart();

    struct Content {
        size_t weight() const { return displayItems.size() + presentations.size(); }
        std::vector<kestrum::StackDisplayItem> displayItems;
        std::vector<MediaGridItemPresentation> presentations;
        // Gathered from displayItems on first use, by whichever thread.
        mutable std::once_flag snapshotsGathered;
        mutable std::vector<kestrum::SessionCullable> snapshots;
        std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs;
        std::optional<QSet<BrowserItemID>> changedIDs;
        std::optional<QSet<QString>> changedRawRefs;
    };
    struct ItemTables {
        size_t weight() const { return refs.size() + ids.size(); }
        std::vector<kestrum::CullableRef> refs;
        std::vector<QString> ids;
        QHash<kestrum::CullableRef, qsizetype> indexByRef;
        QHash<QString, qsizetype> indexByID;
        // The further indexes of refs shown more than once.
        QHash<kestrum::CullableRef, std::vector<qsizetype>> laterIndexesByRef;
        bool hasAlignedPresentations = true;
        // The version they were built for.
        qint64 itemStructureVersion = 0;
    };
    struct IDTables {
        size_t weight() const { return browserItemIDs.size(); }
        std::vector<BrowserItemID> browserItemIDs;
        QHash<kestrum::CullableRef, BrowserItemID> browserItemIDByRef;
        QHash<QString, BrowserItemID> browserItemIDByRawRef;
        QHash<BrowserItemID, kestrum::CullableRef> refByBrowserItemID;
        QHash<BrowserItemID, qsizetype> indexByBrowserItemID;
    };
    struct Structure {
        size_t weight() const;
        std::vector<BrowserSection> sections;
        std::vector<SectionStructureSignature> signature;
        QUuid structureID = QUuid::createUuid();
    };

    // True when these entries are the previous snapshot's refs, cells and
    // ids in the same order (its tables then still apply).
    static bool sameEntriesAs(const BrowserSnapshot& previous,
                              const std::vector<kestrum::StackDisplayItem>& displayItems,
                              const std::vector<MediaGridItemPresentation>& presentations,
                              const std::vector<BrowserItemID>& itemIDs);

    QUuid id_ = QUuid::createUuid();
    qint64 version_ = 0;
    qint64 itemStructureVersion_ = 0;
    BrowserSelection selection_;
    GridGroupingKey groupingKey_ = GridGroupingKey::none;
    std::shared_ptr<const Content> content_;
    std::shared_ptr<const ItemTables> itemTables_;
    std::shared_ptr<const IDTables> idTables_;
    std::shared_ptr<const Structure> structure_;
};

} // namespace vantrel
