#include "Kestrum/model/ScopedURL.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/tabs/TabReadFailure.h"
#include "persistence/VantrelStore.h"
#include "persistence/records/RecentFolderRecord.h"
#include "persistence/stores/RecentCullFolderStore.h"

#include <QCoreApplication>
#include <QPointer>

namespace vantrel {

void SourceSessionCoordinator::chooseFolderToLoad(bool recursive, const SourceContext& context,
                                                  std::function<void()> done)
{
    FolderPickerRequest request;
    request.prompt = QCoreApplication::translate("SourceSessionCoordinator", "Open", "Button in the folder picker.");
    request.message =
        recursive ? QCoreApplication::translate("SourceSessionCoordinator", "Choose a folder to load recursively.",
                                                "Message in the folder picker when opening a folder and its "
                                                "subfolders.")
                  : QCoreApplication::translate("SourceSessionCoordinator", "Choose a folder to load.",
                                                "Message in the folder picker when opening one folder.");
    request.includesSubfolders = recursive;
    const std::optional<ChosenFolder> chosen =
        folderChooser_ ? folderChooser_(request) : chooseFolderWithDialog(request);
    if (!chosen || chosen->url.isEmpty()) {
        if (done)
            done();
        return;
    }
    openFolderURL(chosen->url, chosen->includesSubfolders, context, std::move(done));
}

void SourceSessionCoordinator::openRecentFolder(const persistence::RecentFolderRecord& record,
                                                const SourceContext& context, std::function<void()> done)
{
    const auto& store = context.dependencies.persistenceStore;
    const std::optional<QUrl> url =
        store && store->recentCullFolders ? store->recentCullFolders->resolveURL(record) : std::nullopt;
    if (!url) {
        if (done)
            done();
        return;
    }
    openFolderURL(*url, record.isRecursive, context, std::move(done));
}

void SourceSessionCoordinator::openFolderURL(const QUrl& folderURL, bool recursive, const SourceContext& context,
                                             std::function<void()> done)
{
    const QUrl standardized = QUrl::fromLocalFile(standardizedFolderPath(folderURL));
    QByteArray bookmark;
    try {
        bookmark = kestrum::ScopedURL::makeBookmarkData(standardized, kestrum::ScopedURL::AccessMode::direct);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (TabManager* tabManager = context.tabManager.data()) {
            const std::shared_ptr<TabContext> tab = resolveTargetTab(false, *tabManager);
            tab->clearSource();
            tab->setErrorMessage(failureDescription(failure));
            tab->setIsLoading(false);
        }
        if (done)
            done();
        return;
    }
    const MediaSourceSelection selection =
        vantrel::makeFolderSelection(standardized, bookmark, recursive, kestrum::ScopedURL::AccessMode::direct);
    if (!context.requestSourceOpening) {
        if (done)
            done();
        return;
    }
    context.requestSourceOpening(selection, false, std::nullopt, [done = std::move(done)] {
        if (done)
            done();
    });
}

void SourceSessionCoordinator::openFolderInNewTab(const std::shared_ptr<const kestrum::ScopedURL>& folder,
                                                  bool keepsSelectedTab, const SourceContext& context,
                                                  std::function<void()> done)
{
    if (!folder || !context.requestSourceOpening) {
        if (done)
            done();
        return;
    }
    const QUrl folderURL = QUrl::fromLocalFile(standardizedFolderPath(folder->url()));
    const MediaSourceSelection selection{
        folderSelectionID(folderPath(folderURL), true),
        folderSelectionTitle(folderURL),
        standardizedFolderPath(folderURL),
        MediaSourceSelection::Filesystem{folderURL, folder, true},
    };
    std::optional<QUuid> keptTabID;
    if (keepsSelectedTab && context.tabManager)
        keptTabID = context.tabManager->selectedTabID();
    const QPointer<TabManager> tabManager = context.tabManager;
    context.requestSourceOpening(selection, true, std::nullopt, [tabManager, keptTabID, done = std::move(done)] {
        if (keptTabID && tabManager && tabManager->tab(*keptTabID))
            tabManager->setSelectedTabID(keptTabID);
        if (done)
            done();
    });
}

} // namespace vantrel
