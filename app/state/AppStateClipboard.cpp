#include "app/browser/BrowserStore.h"
#include "app/browser/MetadataActionCoordinator.h"
#include "app/fullview/FullViewController.h"
#include "app/rename/CodeReplacementStore.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vantrel {

std::vector<kestrum::SessionCullable> AppState::commandTargets() const
{
    return CullingSelectionCoordinator::targets(makeCullingSelectionContext());
}

bool AppState::copyIPTC()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && metadataActionCoordinator_->copyIPTCPayload(commandTargets(), *clipboard);
}

bool AppState::pasteIPTC()
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!tab || !clipboard)
        return false;
    return metadataActionCoordinator_->pasteIPTCFromPasteboard(commandTargets(), tab, refreshTabCallback(), *clipboard);
}

bool AppState::applyIPTCTemplate(const persistence::IPTCTemplateRecord& iptcTemplate)
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab)
        return false;
    return metadataActionCoordinator_->applyTemplate(iptcTemplate, commandTargets(), tab,
                                                     codeReplacementConfiguration(), refreshTabCallback());
}

CodeReplacementConfiguration AppState::codeReplacementConfiguration() const
{
    return CodeReplacementConfiguration{codeReplacementStore_->enabledTables(), codeReplacementStore_->delimiter(),
                                        codeReplacementStore_->inlineExpansionRequiresClosingDelimiter(),
                                        codeReplacementStore_->inlineExpansionAddsTrailingSpace()};
}

bool AppState::hasCommandTargets() const
{
    if (fullViewController_->isPresented())
        return true;
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    return tab && !tab->browserStore().selectedSnapshotsCache().empty();
}

void AppState::selectMatching(const CullingSelectionCoordinator::DisplayedSelection& criterion)
{
    cullingSelectionCoordinator_->selectMatching(criterion, tabManager_->currentTab());
}

void AppState::selectWhereFocused(bool byRating)
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab)
        return;
    const std::optional<kestrum::SessionCullable> focused =
        fullViewController_->isPresented() ? fullViewController_->focusedCullable(tabManager_->tabs())
                                           : tab->focusedSnapshot();
    if (!focused)
        return;
    const kestrum::XMPPayload* payload =
        focused->details && focused->details->metadata ? &focused->details->metadata->payload : nullptr;
    if (byRating) {
        selectMatching(CullingSelectionCoordinator::DisplayedSelection::ofRating(
            payload ? int(payload->workflow.rating.value_or(0)) : 0));
        return;
    }
    std::optional<kestrum::ColorLabel> label = payload ? payload->workflow.label : std::nullopt;
    if (label == kestrum::ColorLabel::none)
        label = std::nullopt;
    selectMatching(CullingSelectionCoordinator::DisplayedSelection::ofColorLabel(label));
}

void AppState::selectSameRating()
{
    selectWhereFocused(true);
}

void AppState::selectSameColorLabel()
{
    selectWhereFocused(false);
}

bool AppState::currentTabHasItems() const
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    return tab && !tab->browserStore().snapshot()->snapshots().empty();
}

} // namespace vantrel
