#include "Kestrum/core/Preferences.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/model/ScopedURL.h"
#include "app/browser/BrowserStore.h"
#include "app/browser/StackActionCoordinator.h"
#include "app/culling/ExternalEditorService.h"
#include "app/fullview/FullViewController.h"
#include "app/shell/AppPresentationState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>

namespace vantrel {

namespace {

// The files of an item's assets as local file URLs, chosen by `keep`.
QList<QUrl> menuFileURLs(const std::vector<kestrum::SessionCullable>& items,
                         const std::function<bool(const kestrum::MediaAsset&)>& keep)
{
    QList<QUrl> urls;
    for (const kestrum::SessionCullable& item : items) {
        for (const kestrum::MediaAsset& asset : item.cullable.assets) {
            const QUrl url(asset.ref.rawValue);
            if (keep(asset) && url.isLocalFile() && !urls.contains(url))
                urls << url;
        }
    }
    return urls;
}

bool menuIsLocalFolderTab(const std::shared_ptr<TabContext>& tab)
{
    return tab && tab->sourceContext() && tab->sourceContext()->endpoint &&
           tab->sourceContext()->endpoint->kind() == kestrum::MediaEndpointKind::filesystem && tab->sourceSelection() &&
           std::holds_alternative<MediaSourceSelection::Filesystem>(tab->sourceSelection()->source);
}

// The files "showInFinder.selection" picks; RAW and non-RAW shown apart
// always reveal all associated files.
QList<QUrl> revealedFiles(const std::vector<kestrum::SessionCullable>& items, const QString& choice)
{
    return menuFileURLs(items, [&choice](const kestrum::MediaAsset& asset) {
        if (choice == QLatin1String("rawOnly"))
            return asset.kind == kestrum::MediaAssetKind::raw;
        if (choice == QLatin1String("nonRawOnly"))
            return asset.kind != kestrum::MediaAssetKind::raw && asset.kind != kestrum::MediaAssetKind::xmp;
        if (choice == QLatin1String("xmpOnly"))
            return asset.kind == kestrum::MediaAssetKind::xmp;
        return true;
    });
}

// Which files revealing picks for the tab: "showInFinder.selection", or all
// associated files while RAW and non-RAW are shown apart.
QString revealedFilesChoice(const TabContext& tab, const kestrum::Preferences& preferences)
{
    const QString all = QStringLiteral("allAssociatedFiles");
    return tab.showsSeparateRepresentations() ? all : preferences.stringValue(AppState::showInFinderSelectionKey, all);
}

} // namespace

void AppState::performMenuCullingCommand(const CullingActionCommand& command)
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab || tab->isVisualSimilarityGroupingPending())
        return;
    sendCullingCommand(command, tab, commandTargets(), true);
}

void AppState::setFlagOnTargets(bool flagged)
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab)
        return;
    std::vector<kestrum::SessionCullable> changing;
    for (const kestrum::SessionCullable& target : commandTargets()) {
        const bool isFlagged = target.details && target.details->metadata &&
                               target.details->metadata->payload.vantrel.isFlagged.value_or(false);
        if (isFlagged != flagged)
            changing.push_back(target);
    }
    if (changing.empty())
        return;
    sendCullingCommand(cullingcommand::ToggleFlag{}, tab, std::move(changing), true);
}

void AppState::setLockOnTargets(bool locked)
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab)
        return;
    setLocked(locked, commandTargets(), tab);
}

void AppState::createStackFromTargets()
{
    if (const std::shared_ptr<TabContext> tab = tabManager_->currentTab())
        createStack(commandTargets(), tab);
}

void AppState::unstackTargets()
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab)
        return;
    std::vector<kestrum::SessionCullable> stacked = commandTargets();
    std::erase_if(stacked, [](const kestrum::SessionCullable& target) {
        return !(target.details && target.details->metadata && target.details->metadata->payload.vantrel.stackId);
    });
    removeFromStack(stacked, tab);
}

void AppState::setStackHero()
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    const std::vector<kestrum::SessionCullable> targets = commandTargets();
    if (!tab || targets.size() != 1)
        return;
    const kestrum::SessionCullable& target = targets.front();
    if (!target.details || !target.details->metadata || !target.details->metadata->payload.vantrel.stackId)
        return;
    if (target.details->metadata->payload.vantrel.stackPosition == std::int64_t(0))
        return;
    QPointer<AppState> weakState(this);
    stackActionCoordinator_->setStackHero(target.cullable.ref, tab, [weakState, tab] {
        if (weakState && tab->mediaSession())
            weakState->refreshTab(tab, tab->mediaSession());
    });
}

void AppState::toggleStackExpansion()
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab || !tab->allowsStacking())
        return;
    const QSet<QString> stackIDs = cullingSelectionCoordinator_->stackIdentifiers(makeCullingSelectionContext());
    for (const QString& stackID : stackIDs) {
        if (fullViewController_->isPresented()) {
            const auto& scope = fullViewController_->scope();
            if (tab->displaysStacks() && scope && scope->tabID == tab->id())
                toggleFullViewStack(stackID, tab);
            continue;
        }
        if (tab->showsSeparateRepresentations() ||
            (tab->gridGroupingKey() != GridGroupingKey::none && tab->gridGroupingKey() != GridGroupingKey::stack))
            continue;
        kestrum::StackDisplayState state = tab->stackDisplayState();
        state.toggleExpanded(stackID);
        tab->setStackDisplayState(std::move(state));
        TabContext* stacked = tab.get();
        tab->applyProjection(std::nullopt, [stacked] {
            stacked->setGridStackExpansionAnimationVersion(stacked->browserStore().snapshot()->version());
        });
    }
}

bool AppState::canRevealInFinder() const
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!menuIsLocalFolderTab(tab))
        return false;
    const QString choice = revealedFilesChoice(*tab, *preferences_);
    return !revealedFiles(commandTargets(), choice).isEmpty();
}

bool AppState::revealInFinder()
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!menuIsLocalFolderTab(tab))
        return false;
    const QString choice = revealedFilesChoice(*tab, *preferences_);
    const QList<QUrl> files = revealedFiles(commandTargets(), choice);
    if (files.isEmpty())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    QStringList uris;
    for (const QUrl& file : files)
        uris << file.toString(QUrl::FullyEncoded);
    call << uris << QString();
    // Without a file manager service on the bus, the folder opens instead.
    if (QDBusConnection::sessionBus().isConnected() && QDBusConnection::sessionBus().send(call))
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(files.front().toLocalFile()).absolutePath()));
}

bool AppState::openInExternalEditor(const std::optional<std::vector<kestrum::SessionCullable>>& presentations,
                                    const std::shared_ptr<TabContext>& givenTab,
                                    const std::optional<ExternalEditor>& editor,
                                    ExternalEditor::FileTypePreference preference)
{
    const std::shared_ptr<TabContext> tab = givenTab ? givenTab : tabManager_->currentTab();
    if (!menuIsLocalFolderTab(tab))
        return false;
    const std::vector<kestrum::SessionCullable> items = presentations ? *presentations : commandTargets();
    const QList<QUrl> files = ExternalEditorService::fileURLs(items, preference);
    if (files.isEmpty())
        return true;
    if (editor) {
        const auto& source = std::get<MediaSourceSelection::Filesystem>(tab->sourceSelection()->source);
        ExternalEditorService::openFiles(files, *editor, source.securityScopedRoot, reportGridOperationErrorCallback());
        return true;
    }
    externalEditorService_->openWithDefaultApplications(files, reportGridOperationErrorCallback());
    return true;
}

void AppState::toggleQuickView()
{
    if (fullViewController_->isPresented()) {
        QPointer<AppState> weakState(this);
        guardIPTCNavigation([weakState] {
            if (weakState)
                weakState->dismissFullView();
        });
        return;
    }
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (tab && !tab->browserStore().snapshot()->snapshots().empty())
        fullViewController_->present(tab, std::nullopt, std::nullopt);
}

} // namespace vantrel
