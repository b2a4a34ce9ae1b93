#include "app/tabs/TabContext.h"

#include "app/browser/BrowserStore.h"

namespace vantrel {

namespace {

// Two versions of an item are in the same stack at the same place.
bool sameStackMembership(const kestrum::SessionCullable& stored, const kestrum::SessionCullable& changed)
{
    const auto membership = [](const kestrum::SessionCullable& item) {
        std::pair<std::optional<QString>, std::optional<qint64>> fields;
        const auto& details = item.details;
        if (details && details->metadata) {
            fields.first = details->metadata->payload.vantrel.stackId;
            fields.second = details->metadata->payload.vantrel.stackPosition;
        }
        return fields;
    };
    return membership(stored) == membership(changed);
}

// True when some display item has loaded details with a negative rating.
bool displaysRejectedItem(const std::vector<kestrum::StackDisplayItem>& displayItems)
{
    return std::any_of(displayItems.begin(), displayItems.end(),
                       [](const kestrum::StackDisplayItem& item) { return item.snapshot.isRejected(); });
}

void publishReplacedEntries(TabContext& tab, std::vector<BrowserSnapshot::EntryReplacement> replacements,
                            std::unordered_set<kestrum::CullableRef> changedRefs)
{
    // Whether a rejected item is shown follows from the replaced entries
    // alone, unless one of them was the rejected item shown.
    BrowserStore& store = tab.browserStore();
    const auto& published = store.snapshot()->displayItems();
    bool replacesRejected = false;
    bool rejected = false;
    for (const BrowserSnapshot::EntryReplacement& replacement : replacements) {
        if (replacement.index < published.size())
            replacesRejected = replacesRejected || published[replacement.index].snapshot.isRejected();
        rejected = rejected || replacement.displayItem.snapshot.isRejected();
    }
    store.publishReplacedEntries(std::move(replacements), tab.gridGroupingKey(), tab.cullableQuery().sort.order,
                                 tab.visualSimilarityResult(), std::move(changedRefs));
    if (!rejected && tab.hasRejectedCullables())
        rejected = !replacesRejected || displaysRejectedItem(store.snapshot()->displayItems());
    tab.setHasRejectedCullables(rejected);
}

} // namespace

void TabContext::refreshChangedItems(const std::vector<kestrum::SessionCullable>& changed,
                                     const std::unordered_set<kestrum::CullableRef>& extraRefs)
{
    browserStore_->bumpReconciliationGeneration();

    bool requiresProjection = false;
    const auto& stored = browserStore_->sourceSnapshotsByRef();
    if (!changed.empty()) {
        if (stored.isEmpty())
            requiresProjection = true;
        for (const kestrum::SessionCullable& item : changed) {
            const auto found = stored.constFind(item.cullable.ref);
            if (found == stored.constEnd() || !sameStackMembership(*found, item)) {
                requiresProjection = true;
                break;
            }
        }
    }

    releaseCompletedFileInfoTargets(changed);
    const auto installed = browserStore_->replaceChangedSourceSnapshots(changed, requiresProjection);
    incrementFullViewSnapshotVersion();

    browserStore_->replaceProjectedSnapshots(installed, changed.size() == 1);

    if (requiresProjection || showsSeparateRepresentations()) {
        std::unordered_set<kestrum::CullableRef> changedRefs = extraRefs;
        for (auto version = installed.constBegin(); version != installed.constEnd(); ++version)
            changedRefs.insert(version.key());
        applyProjection(changedRefs);
        return;
    }

    // The running projection read the old versions: they are put into its
    // result when it arrives.
    if (isProjectionPending()) {
        for (auto version = installed.constBegin(); version != installed.constEnd(); ++version)
            refsRefreshedWhileProjecting_.insert(version.key());
    }
    replacePublishedItems(installed, extraRefs, false);
}

void TabContext::refreshStoredVersions(const std::unordered_set<kestrum::CullableRef>& refs)
{
    QHash<kestrum::CullableRef, kestrum::SessionCullable> versions;
    const auto& stored = browserStore_->sourceSnapshotsByRef();
    for (const kestrum::CullableRef& ref : refs) {
        if (const auto version = stored.constFind(ref); version != stored.constEnd())
            versions.insert(ref, *version);
    }
    replacePublishedItems(versions, {}, true);
}

void TabContext::replacePublishedItems(const QHash<kestrum::CullableRef, kestrum::SessionCullable>& installed,
                                       const std::unordered_set<kestrum::CullableRef>& extraRefs,
                                       bool rebuildsUnchanged)
{
    auto snapshot = browserStore_->snapshot();
    const auto& indexByRef = snapshot->indexByRef();
    std::unordered_set<kestrum::CullableRef> changedRefs;
    for (const kestrum::CullableRef& ref : extraRefs) {
        if (indexByRef.contains(ref))
            changedRefs.insert(ref);
    }
    prunePendingRotations();
    const auto& displayItems = snapshot->displayItems();
    const auto& presentations = snapshot->presentations();
    std::vector<BrowserSnapshot::EntryReplacement> replacements;
    for (auto version = installed.constBegin(); version != installed.constEnd(); ++version) {
        const auto index = indexByRef.constFind(version.key());
        if (index == indexByRef.constEnd() || size_t(*index) >= displayItems.size() ||
            size_t(*index) >= presentations.size())
            continue;
        const kestrum::StackDisplayItem& published = displayItems[size_t(*index)];
        if (!rebuildsUnchanged && published.snapshot == *version)
            continue;
        kestrum::StackDisplayItem displayItem = published;
        displayItem.snapshot = *version;
        const MediaGridItemPresentation& old = presentations[size_t(*index)];
        const auto rotation = pendingRotations_.constFind(version.key());
        MediaGridItemPresentation presentation = MediaGridItemPresentation::fromDisplayItem(
            displayItem, *index, old.displayIndex, old.isDimmedByFilterPreset, old.isAutoStackPreview,
            rotation == pendingRotations_.constEnd() ? std::nullopt : std::optional<PendingRotation>(*rotation),
            std::nullopt);
        replacements.push_back({size_t(*index), std::move(displayItem), std::move(presentation)});
        changedRefs.insert(version.key());
    }
    if (changedRefs.empty())
        return;
    // Unshared, the published lists are reused rather than copied.
    snapshot.reset();
    publishReplacedEntries(*this, std::move(replacements), std::move(changedRefs));
}

void TabContext::publishInPlace(std::vector<kestrum::StackDisplayItem> displayItems,
                                std::vector<MediaGridItemPresentation> presentations,
                                std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs)
{
    const bool rejected = displaysRejectedItem(displayItems);
    browserStore_->publishProjection(std::move(displayItems), std::move(presentations), gridGroupingKey_,
                                     cullableQuery_.sort.order, visualSimilarityResult_, std::move(changedRefs), false,
                                     {}, std::nullopt);
    setHasRejectedCullables(rejected);
}

void TabContext::republishSnapshot()
{
    const auto snapshot = browserStore_->snapshot();
    publishInPlace(snapshot->displayItems(), snapshot->presentations(), std::nullopt);
}

bool TabContext::applyCachedVisualSimilarity(qint64 inputID)
{
    if (cachedVisualSimilarityInputID_ != inputID || !cachedVisualSimilarityResult_)
        return false;
    if (visualSimilarityResult_ == cachedVisualSimilarityResult_)
        return true;
    setVisualSimilarityResult(cachedVisualSimilarityResult_);
    republishSnapshot();
    return true;
}

void TabContext::storeVisualSimilarityResult(kestrum::VisualSimilarityGroupingResult result, qint64 inputID)
{
    setCachedVisualSimilarityInputID(inputID);
    setCachedVisualSimilarityResult(result);
    if (visualSimilarityResult_ == result)
        return;
    setVisualSimilarityResult(std::move(result));
    republishSnapshot();
}

QHash<QString, QString> TabContext::itemOperationFailureTexts() const
{
    QHash<QString, QString> texts;
    if (itemOperationFailureMessages_.isEmpty())
        return texts;
    for (const kestrum::StackDisplayItem& item : browserStore_->snapshot()->displayItems()) {
        std::vector<kestrum::CullableRef> refs;
        if (item.isStackRepresentative && !item.isStackExpanded && item.stack)
            refs = item.stack->memberRefs;
        else
            refs.push_back(item.snapshot.cullable.ref);
        QStringList messages;
        for (const kestrum::CullableRef& ref : refs) {
            const auto message = itemOperationFailureMessages_.constFind(ref.rawValue);
            if (message != itemOperationFailureMessages_.constEnd())
                messages << *message;
        }
        if (!messages.isEmpty())
            texts.insert(item.snapshot.cullable.ref.rawValue, messages.join(QLatin1Char('\n')));
    }
    return texts;
}

} // namespace vantrel
