#include "app/tabs/TabContext.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/PathText.h"
#include "app/browser/BrowserProjectionResolution.h"
#include "app/browser/BrowserStore.h"

#include <QPointer>

namespace vantrel {

void TabContext::selectRawRefs(const QSet<QString>& rawRefs, const std::optional<QString>& anchorRawRef)
{
    QSet<BrowserItemID> ids;
    for (const QString& rawRef : rawRefs) {
        if (const auto itemID = browserStore_->itemIDForRawRef(rawRef))
            ids.insert(*itemID);
    }
    std::optional<BrowserItemID> anchor;
    if (anchorRawRef)
        anchor = browserStore_->itemIDForRawRef(*anchorRawRef);
    if (!ids.isEmpty())
        setHasUserEstablishedFocus(true);
    browserStore_->setSelection(ids, anchor);
}

std::optional<kestrum::SessionCullable> TabContext::focusedSnapshot() const
{
    const auto snapshot = browserStore_->snapshot();
    const BrowserSelection& selection = snapshot->selection();
    std::optional<BrowserItemID> itemID = selection.anchorID;
    if (!itemID && !selection.itemIDs.isEmpty())
        itemID = *selection.itemIDs.constBegin();
    if (!itemID)
        return std::nullopt;
    const auto index = snapshot->indexOf(*itemID);
    if (!index)
        return std::nullopt;
    return snapshot->snapshots().at(size_t(*index));
}

std::optional<MediaGridItemPresentation> TabContext::focusedPresentation() const
{
    const auto snapshot = browserStore_->snapshot();
    const auto& anchor = snapshot->selection().anchorID;
    if (!anchor)
        return std::nullopt;
    const auto index = snapshot->indexOf(*anchor);
    if (!index || *index >= qsizetype(snapshot->presentations().size()))
        return std::nullopt;
    return snapshot->presentations()[size_t(*index)];
}

std::vector<kestrum::SessionCullable>
TabContext::selectedPresentations(const std::vector<kestrum::SessionCullable>& items) const
{
    if (!showsSeparateRepresentations())
        return items;
    const auto snapshot = browserStore_->snapshot();
    const auto& presentations = snapshot->presentations();
    std::vector<const MediaGridItemPresentation*> selected;
    const auto fullView = fullViewRepresentationID_ ? snapshot->indexByID().constFind(*fullViewRepresentationID_)
                                                    : snapshot->indexByID().constEnd();
    if (fullView != snapshot->indexByID().constEnd()) {
        if (*fullView < qsizetype(presentations.size()))
            selected.push_back(&presentations[size_t(*fullView)]);
    } else {
        for (const BrowserItemID& itemID : snapshot->selection().itemIDs) {
            const auto index = snapshot->indexOf(itemID);
            if (index && *index < qsizetype(presentations.size()))
                selected.push_back(&presentations[size_t(*index)]);
        }
    }
    QHash<kestrum::CullableRef, std::vector<const MediaGridItemPresentation*>> byRef;
    for (const MediaGridItemPresentation* presentation : selected)
        byRef[presentation->snapshot.cullable.ref].push_back(presentation);

    std::vector<kestrum::SessionCullable> result;
    QSet<kestrum::CullableRef> seen;
    for (const kestrum::SessionCullable& item : items) {
        if (seen.contains(item.cullable.ref))
            continue;
        seen.insert(item.cullable.ref);
        const auto cells = byRef.constFind(item.cullable.ref);
        if (cells == byRef.constEnd())
            continue;
        std::vector<kestrum::MediaAsset> kept;
        for (const MediaGridItemPresentation* cell : *cells) {
            if (cell->representedAsset)
                kept.push_back(*cell->representedAsset);
        }
        if (kept.empty()) {
            for (const kestrum::MediaAsset& asset : item.cullable.assets) {
                if (asset.kind != kestrum::MediaAssetKind::xmp && asset.kind != kestrum::MediaAssetKind::companion)
                    kept.push_back(asset);
            }
        }
        if (kept.empty())
            continue;
        kestrum::SessionCullable narrowed = item;
        narrowed.cullable.assets = std::move(kept);
        result.push_back(std::move(narrowed));
    }
    return result;
}

QHash<kestrum::CullableRef, std::vector<qsizetype>>
TabContext::presentationIndexesByRef(qsizetype lower, qsizetype upper, const BrowserSnapshot& snapshot) const
{
    QHash<kestrum::CullableRef, std::vector<qsizetype>> indexes;
    for (qsizetype index = lower; index < upper; ++index)
        indexes[snapshot.presentations()[size_t(index)].snapshot.cullable.ref].push_back(index);
    return indexes;
}

std::optional<kestrum::StackDisplayItem> TabContext::stackDisplayItemForID(const QString& id) const
{
    const auto snapshot = browserStore_->snapshot();
    const auto& items = snapshot->displayItems();
    if (const auto index = snapshot->indexByID().constFind(id); index != snapshot->indexByID().constEnd())
        return items[size_t(*index)];
    for (const kestrum::StackDisplayItem& item : items) {
        if (item.snapshot.cullable.ref.rawValue == id)
            return item;
    }
    return std::nullopt;
}

std::optional<kestrum::SessionCullable> TabContext::sourceSnapshotForRef(const kestrum::CullableRef& ref) const
{
    return browserStore_->sourceSnapshot(ref);
}

namespace {

// What a reveal looks for: the item holding the file and that file.
struct RevealTarget {
    kestrum::SessionCullable item;
    kestrum::MediaAsset asset;
};

// Selects the cell of the target; false when it has none.
bool selectRevealTarget(TabContext& tab, const RevealTarget& target)
{
    const QString& rawRef = target.item.cullable.ref.rawValue;
    if (tab.isFilterPresetPreviewActive() &&
        tab.filterPresetPreviewMode() == FilterPresetPreviewMode::showMatchesOnly &&
        !tab.filterPresetMatchedRefs().contains(rawRef))
        tab.clearFilterPresetPreview();
    if (tab.isClientSelectionPreviewActive() && tab.clientSelectionShowsMatchesOnly() &&
        !tab.clientSelectionMatchedRefs().contains(rawRef))
        tab.clearClientSelectionPreview();
    if (const auto stack = tab.browserStore().sourceStackIndex().stack(target.item.cullable.ref);
        stack && !tab.stackDisplayState().isExpanded(stack->id))
        tab.updateStackDisplayState(stack->id);
    const QString cellID = makeBrowserItemIDRawValue(
        rawRef, tab.showsSeparateRepresentations() ? std::optional<kestrum::MediaAsset>(target.asset) : std::nullopt);
    const auto& presentations = tab.browserStore().snapshot()->presentations();
    auto found = std::find_if(presentations.begin(), presentations.end(),
                              [&](const MediaGridItemPresentation& cell) { return cell.id == cellID; });
    if (found == presentations.end())
        found = std::find_if(presentations.begin(), presentations.end(), [&](const MediaGridItemPresentation& cell) {
            return cell.snapshot.cullable.ref == target.item.cullable.ref;
        });
    if (found == presentations.end())
        return false;
    const QString id = found->id;
    tab.selectRawRefs({id}, id);
    return true;
}

bool isProjected(const TabContext& tab, const kestrum::CullableRef& ref)
{
    const auto& projected = tab.browserStore().projectedSnapshots();
    return std::any_of(projected.begin(), projected.end(),
                       [&](const kestrum::SessionCullable& item) { return item.cullable.ref == ref; });
}

// Resolves the widened query until an answer installs or the tab moves on.
void resolveForReveal(QPointer<TabContext> tab, std::shared_ptr<kestrum::MediaSession> session,
                      kestrum::CullableQuery query, RevealTarget target, std::function<void(bool)> done)
{
    tab->resolveQueryProjection(
        session, [tab, session, query, target, done](std::optional<BrowserProjectionResolution> resolution) mutable {
            if (!tab) {
                done(false);
                return;
            }
            if (resolution && tab->validateProjectionResolution(*resolution)) {
                tab->applyProjectedSnapshots(std::move(resolution->value.items),
                                             std::move(resolution->value.missingDetailsForAccurateEvaluation),
                                             std::nullopt);
                done(selectRevealTarget(*tab, target));
                return;
            }
            if (tab->mediaSession() != session || !(tab->cullableQuery() == query)) {
                done(false);
                return;
            }
            resolveForReveal(tab, std::move(session), std::move(query), std::move(target), std::move(done));
        });
}

} // namespace

void TabContext::revealFileURL(const QUrl& url, std::function<void(bool)> done)
{
    if (!sourceContext_ || !sourceContext_->endpoint ||
        sourceContext_->endpoint->kind() != kestrum::MediaEndpointKind::filesystem || !mediaSession_ ||
        !url.isLocalFile()) {
        done(false);
        return;
    }
    const std::shared_ptr<kestrum::MediaSession> session = mediaSession_;
    const QString wanted = kestrum::standardizedPath(url.toLocalFile());
    std::optional<RevealTarget> target;
    for (const kestrum::SessionCullable& item : browserStore_->sourceSnapshots()) {
        for (const kestrum::MediaAsset& asset : item.cullable.assets) {
            const auto path = kestrum::localPathFromReferenceText(asset.ref.rawValue);
            if (path && kestrum::standardizedPath(*path) == wanted) {
                target = RevealTarget{item, asset};
                break;
            }
        }
        if (target)
            break;
    }
    if (!target) {
        done(false);
        return;
    }
    if (isProjected(*this, target->item.cullable.ref)) {
        done(selectRevealTarget(*this, *target));
        return;
    }
    // The query hides the item: show everything it narrows to, and the item.
    const kestrum::CullableRef ref = target->item.cullable.ref;
    modifyCullableQuery([](kestrum::CullableQuery& query) { query.filter = kestrum::FilterConfig{}; });
    if (cullableQuery_.narrowingRefs && !cullableQuery_.narrowingRefs->contains(ref))
        modifyCullableQuery([&](kestrum::CullableQuery& query) { query.narrowingRefs->insert(ref); });
    resolveForReveal(QPointer<TabContext>(this), session, cullableQuery_, std::move(*target), std::move(done));
}

} // namespace vantrel
