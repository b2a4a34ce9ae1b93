#include "app/tabs/TabContext.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/PathText.h"
#include "app/browser/BrowserStore.h"

#include <QCoreApplication>
#include <QThread>

namespace vantrel {

std::shared_ptr<TabContext> TabContext::create(Options options)
{
    return std::shared_ptr<TabContext>(new TabContext(std::move(options)), [](TabContext* tab) {
        if (QThread::currentThread() == tab->thread())
            delete tab;
        else
            tab->deleteLater();
    });
}

TabContext::TabContext(Options options)
    : id_(options.id), browserStore_(new BrowserStore(this)),
      sourceSelection_(std::move(options.sourceSelection)), cullableQuery_{std::move(options.filter),
                                                                           std::move(options.sort), std::nullopt},
      browserViewMode_(options.browserViewMode), separatesRAWAndNonRAW_(options.separatesRAWAndNonRAW),
      gridGroupingKey_(options.gridGroupingKey)
{
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

TabContext::~TabContext() = default;

void TabContext::setSourceSelection(std::optional<MediaSourceSelection> selection)
{
    sourceSelection_ = std::move(selection);
    emit sourceSelectionChanged();
}

void TabContext::setSourceContext(std::optional<MediaSourceRuntimeContext> context)
{
    sourceContext_ = std::move(context);
    emit sourceContextChanged();
}

void TabContext::setMediaSession(std::shared_ptr<kestrum::MediaSession> session)
{
    const bool changed = session != mediaSession_;
    mediaSession_ = std::move(session);
    emit mediaSessionChanged();
    if (!changed)
        return;
    browserStore_->bumpReconciliationGeneration();
    setItemOperationFailureMessages({});
}

BrowserStore* TabContext::replaceCullableQuery(kestrum::FilterConfig filter, kestrum::CullableSortDescriptor sort,
                                               std::optional<std::unordered_set<kestrum::CullableRef>> narrowingRefs)
{
    kestrum::CullableQuery query{std::move(filter), std::move(sort), std::move(narrowingRefs)};
    const bool changed = !(query == cullableQuery_);
    cullableQuery_ = std::move(query);
    if (!changed)
        return nullptr;
    browserStore_->bumpReconciliationGeneration();
    return browserStore_;
}

BrowserStore* TabContext::setCullableQuery(kestrum::FilterConfig filter, kestrum::CullableSortDescriptor sort,
                                           std::optional<std::unordered_set<kestrum::CullableRef>> narrowingRefs)
{
    BrowserStore* store = replaceCullableQuery(std::move(filter), std::move(sort), std::move(narrowingRefs));
    if (store)
        emit cullableQueryChanged();
    return store;
}

void TabContext::setPendingBinAssignments(QHash<kestrum::CullableRef, PendingBinAssignment> assignments)
{
    if (assignments == pendingBinAssignments_)
        return;
    pendingBinAssignments_ = std::move(assignments);
    emit pendingBinAssignmentsChanged();
}

void TabContext::incrementPendingBinAssignmentVersion()
{
    ++pendingBinAssignmentVersion_;
    emit pendingBinAssignmentVersionChanged();
}

void TabContext::setReadFailureMessage(std::optional<QString> message)
{
    if (message == readFailureMessage_)
        return;
    readFailureMessage_ = std::move(message);
    emit readFailureMessageChanged();
}

void TabContext::setConnectionState(kestrum::MediaEndpointConnectionState state)
{
    if (state == connectionState_)
        return;
    connectionState_ = std::move(state);
    emit connectionStateChanged();
}

void TabContext::setIsLoading(bool loading)
{
    if (loading == isLoading_)
        return;
    isLoading_ = loading;
    emit isLoadingChanged();
}

void TabContext::setErrorMessage(std::optional<QString> message)
{
    if (message == errorMessage_)
        return;
    errorMessage_ = std::move(message);
    emit errorMessageChanged();
}

void TabContext::setItemOperationFailureMessages(QHash<QString, QString> messages)
{
    if (messages == itemOperationFailureMessages_)
        return;
    itemOperationFailureMessages_ = std::move(messages);
    emit itemOperationFailureMessagesChanged();
}

void TabContext::clearItemOperationFailureMessages(const std::vector<kestrum::CullableRef>& refs)
{
    QHash<QString, QString> messages = itemOperationFailureMessages_;
    for (const kestrum::CullableRef& ref : refs)
        messages.remove(ref.rawValue);
    setItemOperationFailureMessages(std::move(messages));
}

void TabContext::setHasUserEstablishedFocus(bool established)
{
    if (established == hasUserEstablishedFocus_)
        return;
    hasUserEstablishedFocus_ = established;
    emit hasUserEstablishedFocusChanged();
}

std::optional<kestrum::SessionCullable> TabContext::focusedSnapshot() const
{
    const auto snapshot = browserStore_->snapshot();
    const auto& anchor = snapshot->selection().anchorID;
    if (!anchor)
        return std::nullopt;
    const auto index = snapshot->indexOf(*anchor);
    if (!index)
        return std::nullopt;
    return snapshot->snapshots().at(size_t(*index));
}

void TabContext::setBrowserViewMode(BrowserViewMode mode)
{
    if (mode == browserViewMode_)
        return;
    browserViewMode_ = mode;
    emit browserViewModeChanged();
    applyProjection();
}

void TabContext::setSeparatesRAWAndNonRAW(bool separates)
{
    if (separates == separatesRAWAndNonRAW_)
        return;
    separatesRAWAndNonRAW_ = separates;
    emit separatesRAWAndNonRAWChanged();
    if (browserViewMode_ == BrowserViewMode::grid)
        applyProjection();
}

void TabContext::setGridGroupingKey(GridGroupingKey key)
{
    if (key == gridGroupingKey_)
        return;
    gridGroupingKey_ = key;
    emit gridGroupingKeyChanged();
    if (key != GridGroupingKey::visualSimilarity)
        setHasVisualSimilarityResult(false);
    applyProjection();
}

bool TabContext::showsSeparateRepresentations() const
{
    return browserViewMode_ == BrowserViewMode::grid && separatesRAWAndNonRAW_;
}

bool TabContext::allowsStacking() const
{
    return browserViewMode_ == BrowserViewMode::grid && !separatesRAWAndNonRAW_ &&
           gridGroupingKey_ != GridGroupingKey::visualSimilarity;
}

bool TabContext::displaysStacks() const
{
    return browserViewMode_ == BrowserViewMode::grid && !showsSeparateRepresentations() &&
           (gridGroupingKey_ == GridGroupingKey::none || gridGroupingKey_ == GridGroupingKey::stack);
}

bool TabContext::isVisualSimilarityGroupingPending() const
{
    if (browserViewMode_ != BrowserViewMode::grid || gridGroupingKey_ != GridGroupingKey::visualSimilarity)
        return false;
    if (!sourceContext_ || !sourceContext_->endpoint ||
        sourceContext_->endpoint->kind() != kestrum::MediaEndpointKind::filesystem)
        return false;
    return !hasVisualSimilarityResult_ && !browserStore_->snapshot()->snapshots().empty();
}

void TabContext::setHasVisualSimilarityResult(bool hasResult)
{
    if (hasResult == hasVisualSimilarityResult_)
        return;
    hasVisualSimilarityResult_ = hasResult;
    emit hasVisualSimilarityResultChanged();
}

bool TabContext::isWatchNewOnlyFTPTab() const
{
    if (!sourceSelection_)
        return false;
    const auto* ftp = std::get_if<MediaSourceSelection::FTP>(&sourceSelection_->source);
    return ftp && ftp->mode == FTPSourceOpenMode::watchNewOnly;
}

void TabContext::setFullViewRepresentationID(std::optional<QString> representationID)
{
    if (representationID == fullViewRepresentationID_)
        return;
    fullViewRepresentationID_ = std::move(representationID);
    emit fullViewRepresentationIDChanged();
}

void TabContext::setIsRenaming(bool renaming)
{
    if (renaming == isRenaming_)
        return;
    isRenaming_ = renaming;
    emit isRenamingChanged();
}

void TabContext::setStackDisplayState(kestrum::StackDisplayState state)
{
    if (state == stackDisplayState_)
        return;
    stackDisplayState_ = std::move(state);
    emit stackDisplayStateChanged();
}

void TabContext::setGridStackExpansionAnimationVersion(std::optional<qint64> version)
{
    if (version == gridStackExpansionAnimationVersion_)
        return;
    gridStackExpansionAnimationVersion_ = version;
    emit gridStackExpansionAnimationVersionChanged();
}

void TabContext::applyProjection(const std::optional<std::unordered_set<kestrum::CullableRef>>&)
{
    // Stacks, representations, custom order and previews arrive with the
    // projection; until then the query result is shown as it is.
    browserStore_->publish(browserStore_->projectedSnapshots());
}

void TabContext::updateQuery(const QString&, bool)
{
    if (isLoading_ || !mediaSession_)
        return;
    // Resolving the query on the session arrives with the query resolution.
}

void TabContext::refreshGridGrouping()
{
    // Sections arrive with the grid; the tab has none to rebuild yet.
}

void TabContext::prepareGridRemoval(const std::vector<kestrum::CullableRef>& refs)
{
    const QSet<kestrum::CullableRef> leaving(refs.begin(), refs.end());
    const auto snapshot = browserStore_->snapshot();
    std::vector<BrowserItemID> order;
    for (size_t index = 0; index < snapshot->snapshots().size(); ++index) {
        if (leaving.contains(snapshot->snapshots()[index].cullable.ref))
            order.push_back(snapshot->itemIDs()[index]);
    }
    pendingGridRemovalOrder_ = std::move(order);
}

bool TabContext::revealItem(const QUrl& fileURL)
{
    if (!fileURL.isLocalFile())
        return false;
    const QString wanted = kestrum::standardizedPath(fileURL.toLocalFile());
    for (const kestrum::SessionCullable& item : browserStore_->sourceSnapshots()) {
        for (const kestrum::MediaAsset& asset : item.cullable.assets) {
            const auto path = kestrum::localPathFromReferenceText(asset.ref.rawValue);
            if (!path || kestrum::standardizedPath(*path) != wanted)
                continue;
            const auto itemID = browserStore_->itemIDForRef(item.cullable.ref);
            if (!itemID || !browserStore_->snapshot()->indexOf(*itemID))
                return false;
            browserStore_->setSelection({*itemID}, *itemID);
            return true;
        }
    }
    return false;
}

void TabContext::selectRawRefs(const QSet<QString>& rawRefs, const std::optional<QString>& anchorRawRef)
{
    const auto snapshot = browserStore_->snapshot();
    QSet<BrowserItemID> selected;
    std::optional<BrowserItemID> anchor;
    for (size_t index = 0; index < snapshot->snapshots().size(); ++index) {
        const QString& rawRef = snapshot->snapshots()[index].cullable.ref.rawValue;
        if (rawRefs.contains(rawRef))
            selected.insert(snapshot->itemIDs()[index]);
        if (anchorRawRef && rawRef == *anchorRawRef && !anchor)
            anchor = snapshot->itemIDs()[index];
    }
    browserStore_->setSelection(selected, anchor);
}

void TabContext::updateStackDisplayState(const QString&)
{
    // The full view's stack expansion arrives with the full view.
}

} // namespace vantrel
