#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/DroppedSourceSelection.h"
#include "app/browser/SourceOpenDropItem.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/tabs/TabReadFailure.h"
#include "persistence/stores/FTPServerStore.h"

#include <QPointer>

namespace vantrel {

void AppState::openDroppedSources(const std::vector<SourceOpenDropItem>& items, bool includesSubfolders,
                                  std::function<void()> done)
{
    openDroppedSource(std::make_shared<const std::vector<SourceOpenDropItem>>(items), 0, includesSubfolders,
                      std::move(done));
}

void AppState::openDroppedSource(std::shared_ptr<const std::vector<SourceOpenDropItem>> items, std::size_t index,
                                 bool includesSubfolders, std::function<void()> done)
{
    if (index >= items->size()) {
        if (done)
            done();
        return;
    }
    // Each item waits for the opening of the one before it.
    QPointer<AppState> weakState(this);
    auto next = [weakState, items, index, includesSubfolders, done]() mutable {
        if (weakState)
            weakState->openDroppedSource(std::move(items), index + 1, includesSubfolders, std::move(done));
        else if (done)
            done();
    };
    const SourceOpenDropItem& item = (*items)[index];

    if (const auto* folderURL = std::get_if<QUrl>(&item.value)) {
        const SourceSessionCoordinator::SourceContext context = makeSourceContext();
        const QUrl standardized = QUrl::fromLocalFile(standardizedFolderPath(*folderURL));
        QByteArray bookmark;
        try {
            bookmark = kestrum::ScopedURL::makeBookmarkData(standardized, kestrum::ScopedURL::AccessMode::direct);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            const std::shared_ptr<TabContext> tab = SourceSessionCoordinator::resolveTargetTab(false, *tabManager_);
            tab->clearSource();
            tab->setErrorMessage(failureDescription(failure));
            tab->setIsLoading(false);
            next();
            return;
        }
        if (!context.requestSourceOpening) {
            next();
            return;
        }
        context.requestSourceOpening(droppedFolderSelection(standardized, bookmark, includesSubfolders), true,
                                     std::nullopt, std::move(next));
        return;
    }

    const auto& ftpItem = std::get<FTPFolderDragItem>(item.value);
    std::optional<QString> serverName;
    if (const auto& servers = sourceSidebarState_->ftpServerStore()) {
        for (const auto& server : servers->servers()) {
            if (server.id == ftpItem.serverID) {
                serverName = server.name;
                break;
            }
        }
    }
    // A folder of a server that is no longer saved is passed over.
    if (!serverName) {
        next();
        return;
    }
    const SourceSessionCoordinator::SourceContext context = makeSourceContext();
    if (!context.requestSourceOpening) {
        next();
        return;
    }
    context.requestSourceOpening(droppedFTPFolderSelection(*serverName, ftpItem), true, std::nullopt, std::move(next));
}

} // namespace vantrel
