#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserStore.h"
#include "app/common/BackgroundCall.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/SourceSessionSteps.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabReadFailure.h"

#include <QMetaObject>
#include <QTimer>

namespace vantrel {

namespace {

// Forgets the tab's file-information load, cancelling it.
void cancelFileInfoHydration(TabContext& tab)
{
    if (tab.fileInfoHydrationTask())
        tab.fileInfoHydrationTask()->cancel();
    tab.setFileInfoHydrationTask(nullptr);
    tab.setFileInfoHydrationRef(std::nullopt);
}

// Exactly this one item is selected in the tab.
bool selectsOnly(const TabContext& tab, const QString& rawRef)
{
    const QSet<QString>& selected = tab.browserStore().selectedRawRefsCache();
    return selected.size() == 1 && selected.contains(rawRef);
}

} // namespace

void SourceSessionCoordinator::requestFileInfoHydration(const std::optional<kestrum::CullableRef>& ref,
                                                        const std::shared_ptr<TabContext>& tab)
{
    if (!tab)
        return;
    if (!ref) {
        cancelFileInfoHydration(*tab);
        return;
    }
    const std::shared_ptr<kestrum::MediaSession> session = tab->mediaSession();
    if (session && session->endpointKind() == kestrum::MediaEndpointKind::applePhotos) {
        // Reading a library item in full is slow: only the sole selected
        // item is marked, and read once the inspector confirms the need.
        cancelFileInfoHydration(*tab);
        if (selectsOnly(*tab, ref->rawValue))
            tab->setFileInfoFullMetadataRequiredRef(ref->rawValue);
        return;
    }
    if (tab->fileInfoHydrationRef() == ref->rawValue)
        return;
    startFileInfoHydration(*ref, tab);
}

void SourceSessionCoordinator::requestFullMetadataFileInfo(const kestrum::CullableRef& ref,
                                                           const std::shared_ptr<TabContext>& tab)
{
    if (!tab || tab->fileInfoFullMetadataRequiredRef() != ref.rawValue)
        return;
    tab->setFileInfoFullMetadataRequiredRef(std::nullopt);
    startFileInfoHydration(ref, tab);
}

void SourceSessionCoordinator::startFileInfoHydration(const kestrum::CullableRef& ref,
                                                      const std::shared_ptr<TabContext>& tab)
{
    if (!tab)
        return;
    const TabTaskHandle task = TabTask::make();
    tab->setFileInfoHydrationTarget(task, ref.rawValue);
    const std::weak_ptr<TabContext> weakTab = tab;
    // The load starts from the event loop, after the request that asked for
    // it has returned.
    QMetaObject::invokeMethod(
        receiver(),
        [this, weakTab, task, ref] {
            const std::shared_ptr<TabContext> tab = weakTab.lock();
            if (!tab || task->isCancelled())
                return;
            hydrateSelectedItemDetails(ref, tab, task, [weakTab, task, rawRef = ref.rawValue] {
                const std::shared_ptr<TabContext> tab = weakTab.lock();
                if (!tab || tab->fileInfoHydrationRef() != rawRef)
                    return;
                // A newer request for the same item keeps its own task.
                if (tab->fileInfoHydrationTask() && tab->fileInfoHydrationTask() != task)
                    return;
                tab->setFileInfoHydrationTask(nullptr);
                tab->setFileInfoHydrationRef(std::nullopt);
            });
        },
        Qt::QueuedConnection);
}

// One read of the selected item's details: what each step checks again.
struct SourceSessionCoordinator::FileInfoRead {
    std::weak_ptr<TabContext> tab;
    std::shared_ptr<kestrum::MediaSession> session;
    kestrum::CullableRef ref;
    TabTaskHandle task;
    std::function<void()> done;

    // The tab while it holds the session, the task runs and the item is
    // still the only one selected.
    std::shared_ptr<TabContext> current() const
    {
        std::shared_ptr<TabContext> tab = sourcesession::currentTab(this->tab, session, task);
        return tab && selectsOnly(*tab, ref.rawValue) ? tab : nullptr;
    }
    void end()
    {
        if (done)
            std::exchange(done, {})();
    }
};

void SourceSessionCoordinator::hydrateSelectedItemDetails(const kestrum::CullableRef& ref,
                                                          const std::shared_ptr<TabContext>& tab,
                                                          const TabTaskHandle& task, std::function<void()> done)
{
    auto read = std::make_shared<FileInfoRead>();
    read->tab = tab;
    read->session = tab ? tab->mediaSession() : nullptr;
    read->ref = ref;
    read->task = task ? task : TabTask::make();
    read->done = std::move(done);
    if (!tab || !read->session || !selectsOnly(*tab, ref.rawValue)) {
        read->end();
        return;
    }
    const auto& loaded = tab->browserStore().sourceSnapshotsByRef();
    const auto shown = loaded.constFind(ref);
    if (shown == loaded.constEnd() || shown->detailsAreComplete) {
        read->end();
        return;
    }
    // The selection settles first: moving on through the grid cancels the
    // task before anything is read.
    QTimer::singleShot(fileInfoSettleDelayMilliseconds, receiver(), [this, read] {
        if (!read->current()) {
            read->end();
            return;
        }
        struct Outcome {
            std::optional<kestrum::SessionCullable> item;
            std::exception_ptr failure;
        };
        runInBackground(
            receiver(), stopToken(),
            [session = read->session, ref = read->ref, stop = read->task->stopToken()](std::stop_token) {
                Outcome outcome;
                try {
                    outcome.item = session->cullable(ref);
                    if (outcome.item && !outcome.item->detailsAreComplete) {
                        // Another pass may have completed the item meanwhile:
                        // only then is nothing read.
                        outcome.item = session->details(ref, kestrum::ImageAssetPreference::rawThenProcessed, stop);
                    }
                } catch (...) {
                    outcome.item.reset();
                    outcome.failure = std::current_exception();
                }
                return outcome;
            },
            [read](Outcome outcome) {
                if (outcome.failure) {
                    if (const auto tab = sourcesession::currentTab(read->tab, read->session, read->task))
                        showReadFailure(*tab, outcome.failure);
                } else if (outcome.item) {
                    if (const auto tab = read->current())
                        tab->refreshChangedItems({*outcome.item});
                }
                read->end();
            },
            [read](std::exception_ptr) { read->end(); });
    });
}

} // namespace vantrel
