#include "app/state/AppState.h"

#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/tabs/TabContext.h"

#include <QPointer>
#include <QThread>

namespace vantrel {

namespace {

// Runs `work` on the GUI thread of `state`: at once when called there,
// queued otherwise. Without a state `orElse` runs instead, where it is.
void onStateThread(const QPointer<AppState>& state, std::function<void()> work, const std::function<void()>& orElse)
{
    if (!state) {
        if (orElse)
            orElse();
        return;
    }
    if (QThread::currentThread() == state->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(state.data(), std::move(work), Qt::QueuedConnection);
}

// The tab the run started from, while it still shows the run's session.
std::shared_ptr<TabContext> tabOfRun(const QPointer<AppState>& state, const std::weak_ptr<TabContext>& weakTab,
                                     const MediaSourceRuntimeContext& source)
{
    std::shared_ptr<TabContext> tab = weakTab.lock();
    if (!state || !tab || !tab->mediaSession() || tab->mediaSession() != source.session)
        return nullptr;
    return tab;
}

} // namespace

WorkflowRuntimeContext AppState::makeWorkflowRuntimeContext(const std::shared_ptr<TabContext>& sourceTab)
{
    using Completion = WorkflowRuntimeContext::Completion;
    QPointer<AppState> weakState(this);
    const std::weak_ptr<TabContext> weakTab = sourceTab;
    WorkflowRuntimeContext context;
    context.metadataOverlayStore = [weakState]() -> std::shared_ptr<persistence::MetadataOverlayStore> {
        return weakState ? weakState->metadataOverlayStore() : nullptr;
    };
    context.filesystemContainersMayHaveChanged = [](const std::vector<kestrum::MediaEndpointContainerRef>&) {};
    context.sourceSessionDidChange = [weakState, weakTab](const MediaSourceRuntimeContext& source, Completion done) {
        onStateThread(
            weakState,
            [weakState, weakTab, source, done] {
                const std::shared_ptr<TabContext> tab = tabOfRun(weakState, weakTab, source);
                if (!tab) {
                    if (done)
                        done();
                    return;
                }
                weakState->refreshTab(tab, source.session, done);
            },
            done);
    };
    context.sourceCullablesWillMove = [weakState, weakTab](const MediaSourceRuntimeContext& source,
                                                           const std::vector<kestrum::SessionCullable>& items,
                                                           Completion done) {
        onStateThread(
            weakState,
            [weakState, weakTab, source, items, done] {
                const std::shared_ptr<TabContext> tab = tabOfRun(weakState, weakTab, source);
                if (!tab) {
                    if (done)
                        done();
                    return;
                }
                std::vector<kestrum::CullableRef> refs;
                for (const kestrum::SessionCullable& item : items)
                    refs.push_back(item.cullable.ref);
                tab->recordGridRemovalOrder(QSet<kestrum::CullableRef>(refs.begin(), refs.end()));
                const std::shared_ptr<kestrum::MediaSession> session = source.session;
                runInBackground(
                    weakState.data(), std::stop_token(),
                    [session, refs](std::stop_token stop) { session->removeOptimistically(refs, stop); },
                    [weakState, tab, session, done] { weakState->refreshTab(tab, session, done); },
                    [done](std::exception_ptr) {
                        if (done)
                            done();
                    });
            },
            done);
    };
    context.sourceCullableMoveDidFinish = [weakState, weakTab](const MediaSourceRuntimeContext& source,
                                                               const std::vector<kestrum::SessionCullable>& items,
                                                               const std::unordered_set<kestrum::CullableRef>& moved,
                                                               const QHash<kestrum::CullableRef, QString>& failures,
                                                               Completion done) {
        onStateThread(
            weakState,
            [weakState, weakTab, source, items, moved, failures, done] {
                const std::shared_ptr<TabContext> tab = weakTab.lock();
                if (!weakState || !tab) {
                    if (done)
                        done();
                    return;
                }
                weakState->finishSourceCullableMove(tab, source, items, moved, failures, done);
            },
            done);
    };
    return context;
}

} // namespace vantrel
