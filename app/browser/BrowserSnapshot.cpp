#include "app/browser/BrowserSnapshot.h"

#include "app/common/BackgroundCall.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace vantrel {

namespace {

// The raw values of the changed refs.
QSet<QString> rawValues(const std::unordered_set<kestrum::CullableRef>& refs)
{
    QSet<QString> values;
    values.reserve(qsizetype(refs.size()));
    for (const kestrum::CullableRef& ref : refs)
        values.insert(ref.rawValue);
    return values;
}

// Keeps the first value stored under a key; true when it stored this one.
template <typename Hash, typename Key, typename Value>
bool insertIfAbsent(Hash& hash, const Key& key, const Value& value)
{
    if (hash.contains(key))
        return false;
    hash.insert(key, value);
    return true;
}

// Parts of at least this many entries are freed off the GUI thread.
constexpr size_t backgroundReleaseWeight = 2000;

// Frees a part; a large one that the GUI thread lets go of is freed on a
// worker instead (freeing a hundred thousand entries takes tens of
// milliseconds).
template <typename Part> void releasePart(Part* part)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (part->weight() < backgroundReleaseWeight || !application || QThread::currentThread() != application->thread()) {
        delete part;
        return;
    }
    backgroundCallPool().start([part] { delete part; });
}

} // namespace

template <typename Part> std::shared_ptr<Part> BrowserSnapshot::makePart()
{
    return std::shared_ptr<Part>(new Part, [](Part* part) { releasePart(part); });
}

size_t BrowserSnapshot::Structure::weight() const
{
    size_t weight = 0;
    for (const BrowserSection& section : sections)
        weight += section.itemIDs.size();
    return weight;
}

BrowserSnapshot::BrowserSnapshot()
    : content_(makePart<Content>()), itemTables_(makePart<ItemTables>()), idTables_(makePart<IDTables>()),
      structure_(makePart<Structure>())
{
}

BrowserSnapshot::BrowserSnapshot(Build build, const std::shared_ptr<const BrowserSnapshot>& previous)
    : version_(build.version), itemStructureVersion_(build.itemStructureVersion),
      selection_(std::move(build.selection)), groupingKey_(build.groupingKey)
{
    auto content = makePart<Content>();
    content->displayItems = std::move(build.displayItems);
    content->presentations = std::move(build.presentations);
    const std::vector<kestrum::StackDisplayItem>& displayItems = content->displayItems;
    const std::vector<MediaGridItemPresentation>& presentations = content->presentations;
    const size_t count = displayItems.size();

    // Browser item ids: the given ones, else the previous snapshot's by ref.
    auto ids = makePart<IDTables>();
    if (!build.browserItemIDs.empty() || displayItems.empty()) {
        ids->browserItemIDs = std::move(build.browserItemIDs);
    } else {
        ids->browserItemIDs.reserve(count);
        const QHash<kestrum::CullableRef, BrowserItemID> known =
            previous ? previous->idTables_->browserItemIDByRef : QHash<kestrum::CullableRef, BrowserItemID>{};
        for (const kestrum::StackDisplayItem& item : displayItems) {
            const auto found = known.constFind(item.snapshot.cullable.ref);
            ids->browserItemIDs.push_back(found != known.constEnd() ? *found : BrowserItemID{});
        }
    }
    // The same entries under the same ids and cells as before keep the
    // previous tables.
    std::shared_ptr<const IDTables> keptIDs;
    if (previous && sameEntriesAs(*previous, displayItems, presentations, ids->browserItemIDs))
        keptIDs = previous->idTables_;
    const bool sameEntries = keptIDs != nullptr;
    const std::vector<BrowserItemID>& itemIDs = sameEntries ? keptIDs->browserItemIDs : ids->browserItemIDs;
    const size_t pairedItems = std::min(count, itemIDs.size());
    if (!sameEntries) {
        const size_t pairedCells = std::min(presentations.size(), itemIDs.size());
        ids->browserItemIDByRef.reserve(qsizetype(pairedItems));
        ids->refByBrowserItemID.reserve(qsizetype(pairedItems));
        ids->indexByBrowserItemID.reserve(qsizetype(itemIDs.size()));
        ids->browserItemIDByRawRef.reserve(qsizetype(pairedCells + pairedItems));
        for (size_t index = 0; index < pairedCells; ++index)
            insertIfAbsent(ids->browserItemIDByRawRef, presentations[index].id, itemIDs[index]);
        for (size_t index = 0; index < pairedItems; ++index) {
            const kestrum::CullableRef& ref = displayItems[index].snapshot.cullable.ref;
            if (insertIfAbsent(ids->browserItemIDByRef, ref, itemIDs[index]))
                insertIfAbsent(ids->browserItemIDByRawRef, ref.rawValue, itemIDs[index]);
            ids->refByBrowserItemID.insert(itemIDs[index], ref);
        }
        for (size_t index = 0; index < itemIDs.size(); ++index)
            ids->indexByBrowserItemID.insert(itemIDs[index], qsizetype(index));
    }

    // Changed entries.
    if (build.changedRefs) {
        QSet<BrowserItemID> changedIDs;
        for (size_t index = 0; index < pairedItems; ++index) {
            if (build.changedRefs->contains(displayItems[index].snapshot.cullable.ref))
                changedIDs.insert(itemIDs[index]);
        }
        content->changedIDs = std::move(changedIDs);
        content->changedRawRefs = rawValues(*build.changedRefs);
        content->changedRefs = std::move(build.changedRefs);
    }

    // Item tables: reused while the item structure is the same.
    if (previous && (sameEntries || previous->itemTables_->itemStructureVersion == build.itemStructureVersion)) {
        itemTables_ = previous->itemTables_;
    } else {
        auto tables = makePart<ItemTables>();
        tables->itemStructureVersion = build.itemStructureVersion;
        tables->refs.reserve(count);
        tables->ids.reserve(presentations.size());
        tables->indexByRef.reserve(qsizetype(count));
        tables->indexByID.reserve(qsizetype(presentations.size()));
        for (size_t index = 0; index < count; ++index) {
            const kestrum::CullableRef& ref = displayItems[index].snapshot.cullable.ref;
            tables->refs.push_back(ref);
            if (!insertIfAbsent(tables->indexByRef, ref, qsizetype(index)))
                tables->laterIndexesByRef[ref].push_back(qsizetype(index));
        }
        bool aligned = presentations.size() == count;
        for (size_t index = 0; index < presentations.size(); ++index) {
            tables->ids.push_back(presentations[index].id);
            insertIfAbsent(tables->indexByID, presentations[index].id, qsizetype(index));
            if (aligned && !(presentations[index].snapshot.cullable.ref == tables->refs[index]))
                aligned = false;
        }
        tables->hasAlignedPresentations = aligned;
        itemTables_ = std::move(tables);
    }

    // Sections and their structure.
    auto structure = makePart<Structure>();
    structure->sections = makeBrowserSections(presentations, itemIDs, build.groupingKey,
                                              build.sortOrder == kestrum::SortOrder::descending,
                                              build.visualSimilarityResult, build.dateContext);
    structure->signature.reserve(structure->sections.size());
    for (const BrowserSection& section : structure->sections)
        structure->signature.push_back({section.id, section.title, section.itemIDs});
    if (previous && previous->structure_->signature == structure->signature)
        structure->structureID = previous->structure_->structureID;

    content_ = std::move(content);
    if (keptIDs)
        idTables_ = std::move(keptIDs);
    else
        idTables_ = std::move(ids);
    structure_ = std::move(structure);
}

bool BrowserSnapshot::sameEntriesAs(const BrowserSnapshot& previous,
                                    const std::vector<kestrum::StackDisplayItem>& displayItems,
                                    const std::vector<MediaGridItemPresentation>& presentations,
                                    const std::vector<BrowserItemID>& itemIDs)
{
    const ItemTables& tables = *previous.itemTables_;
    if (!tables.hasAlignedPresentations || displayItems.size() != tables.refs.size() ||
        presentations.size() != tables.ids.size() || presentations.size() != displayItems.size() ||
        itemIDs != previous.idTables_->browserItemIDs)
        return false;
    for (size_t index = 0; index < displayItems.size(); ++index) {
        const kestrum::CullableRef& ref = displayItems[index].snapshot.cullable.ref;
        if (!(ref == tables.refs[index]) || !(presentations[index].snapshot.cullable.ref == ref) ||
            presentations[index].id != tables.ids[index])
            return false;
    }
    return true;
}

std::shared_ptr<const BrowserSnapshot> BrowserSnapshot::reusingStructure(
    qint64 version, std::vector<kestrum::StackDisplayItem> displayItems,
    std::vector<MediaGridItemPresentation> presentations, BrowserSelection selection, GridGroupingKey groupingKey,
    const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs, const BrowserSnapshot& previous)
{
    auto snapshot = std::make_shared<BrowserSnapshot>(previous);
    snapshot->id_ = QUuid::createUuid();
    snapshot->version_ = version;
    snapshot->selection_ = std::move(selection);
    snapshot->groupingKey_ = groupingKey;
    auto content = makePart<Content>();
    content->displayItems = std::move(displayItems);
    content->presentations = std::move(presentations);
    if (changedRefs) {
        QSet<BrowserItemID> changedIDs;
        const auto& refByID = previous.idTables_->refByBrowserItemID;
        for (const BrowserItemID& itemID : previous.idTables_->browserItemIDs) {
            const auto ref = refByID.constFind(itemID);
            if (ref != refByID.constEnd() && changedRefs->contains(*ref))
                changedIDs.insert(itemID);
        }
        content->changedIDs = std::move(changedIDs);
        content->changedRawRefs = rawValues(*changedRefs);
        content->changedRefs = changedRefs;
    }
    snapshot->content_ = std::move(content);
    return snapshot;
}

std::shared_ptr<const BrowserSnapshot>
BrowserSnapshot::replacingEntries(std::shared_ptr<const BrowserSnapshot> previous, qint64 version,
                                  std::vector<EntryReplacement> replacements,
                                  std::unordered_set<kestrum::CullableRef> changedRefs)
{
    Q_ASSERT(previous);
    auto content = makePart<Content>();
    std::optional<std::vector<kestrum::SessionCullable>> gathered;
    if (previous.use_count() == 1 && previous->content_.use_count() == 1) {
        // Nothing else can see the previous snapshot any more: its lists
        // move over instead of being copied. It was created mutable.
        auto& owned = const_cast<Content&>(*previous->content_);
        content->displayItems = std::move(owned.displayItems);
        content->presentations = std::move(owned.presentations);
        if (owned.snapshots.size() == content->displayItems.size() && !owned.snapshots.empty())
            gathered = std::move(owned.snapshots);
    } else {
        content->displayItems = previous->content_->displayItems;
        content->presentations = previous->content_->presentations;
    }
    for (EntryReplacement& replacement : replacements) {
        if (gathered && replacement.index < gathered->size())
            (*gathered)[replacement.index] = replacement.displayItem.snapshot;
        if (replacement.index < content->displayItems.size())
            content->displayItems[replacement.index] = std::move(replacement.displayItem);
        if (replacement.index < content->presentations.size())
            content->presentations[replacement.index] = std::move(replacement.presentation);
    }
    if (gathered)
        std::call_once(content->snapshotsGathered, [&] { content->snapshots = std::move(*gathered); });

    // The changed entries, found through the index of their refs.
    const ItemTables& tables = *previous->itemTables_;
    const std::vector<BrowserItemID>& itemIDs = previous->idTables_->browserItemIDs;
    const size_t pairedItems = std::min(content->displayItems.size(), itemIDs.size());
    QSet<BrowserItemID> changedIDs;
    const auto addChanged = [&](qsizetype index) {
        if (index >= 0 && size_t(index) < pairedItems)
            changedIDs.insert(itemIDs[size_t(index)]);
    };
    for (const kestrum::CullableRef& ref : changedRefs) {
        if (const auto first = tables.indexByRef.constFind(ref); first != tables.indexByRef.constEnd())
            addChanged(*first);
        if (const auto later = tables.laterIndexesByRef.constFind(ref); later != tables.laterIndexesByRef.constEnd())
            std::for_each(later->begin(), later->end(), addChanged);
    }
    content->changedIDs = std::move(changedIDs);
    content->changedRawRefs = rawValues(changedRefs);
    content->changedRefs = std::move(changedRefs);

    auto snapshot = std::make_shared<BrowserSnapshot>(*previous);
    previous.reset();
    snapshot->id_ = QUuid::createUuid();
    snapshot->version_ = version;
    snapshot->content_ = std::move(content);
    return snapshot;
}

const std::vector<kestrum::SessionCullable>& BrowserSnapshot::snapshots() const
{
    std::call_once(content_->snapshotsGathered, [content = content_.get()] {
        content->snapshots.reserve(content->displayItems.size());
        for (const kestrum::StackDisplayItem& item : content->displayItems)
            content->snapshots.push_back(item.snapshot);
    });
    return content_->snapshots;
}

std::shared_ptr<const BrowserSnapshot> BrowserSnapshot::withSelection(BrowserSelection selection) const
{
    auto copy = std::make_shared<BrowserSnapshot>(*this);
    copy->id_ = QUuid::createUuid();
    copy->selection_ = std::move(selection);
    return copy;
}

std::shared_ptr<const BrowserSnapshot> BrowserSnapshot::republished(qint64 version, BrowserSelection selection) const
{
    auto copy = std::make_shared<BrowserSnapshot>(*this);
    copy->id_ = QUuid::createUuid();
    copy->version_ = version;
    copy->selection_ = std::move(selection);
    return copy;
}

QHash<kestrum::CullableRef, int> BrowserSnapshot::displayIndexByRef() const
{
    QHash<kestrum::CullableRef, int> numbers;
    numbers.reserve(qsizetype(content_->presentations.size()));
    for (const MediaGridItemPresentation& presentation : content_->presentations) {
        if (presentation.displayIndex)
            insertIfAbsent(numbers, presentation.snapshot.cullable.ref, int(*presentation.displayIndex));
    }
    return numbers;
}

std::optional<qsizetype> BrowserSnapshot::indexOf(const BrowserItemID& itemID) const
{
    const auto found = idTables_->indexByBrowserItemID.constFind(itemID);
    if (found == idTables_->indexByBrowserItemID.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace vantrel
