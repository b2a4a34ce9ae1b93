#pragma once

#include "app/bins/BinActionCoordinator.h"
#include "app/browser/MetadataActionCoordinator.h"
#include "app/browser/StackActionCoordinator.h"
#include "app/culling/CullingActionCoordinator.h"
#include "app/fullview/FullViewController.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/velloset/VellosetCoordinator.h"
#include "app/workflow/WorkflowCoordinator.h"

#include <functional>
#include <vector>

namespace vantrel::test {

// Keeps every command with its context, so tests can call the context's
// callbacks afterwards as the real coordinator would.
class RecordingCullingActionCoordinator final : public CullingActionCoordinator {
public:
    struct Call {
        CullingActionCommand command;
        CommandContext context;
    };
    void performCullingCommand(const CullingActionCommand& command, CommandContext context) override
    {
        calls.push_back({command, std::move(context)});
    }
    std::vector<Call> calls;
};

class RecordingVellosetCoordinator final : public VellosetCoordinator {
public:
    struct Call {
        std::shared_ptr<TabContext> tab;
        bool hadStore = false;
        bool option = true;
    };
    void schedulePublish(const std::shared_ptr<TabContext>& tab, const std::optional<persistence::VantrelStore>& store,
                         bool option) override
    {
        calls.push_back({tab, store.has_value(), option});
    }
    void setPublishingAllowed(bool allowed, const Tabs& tabs,
                              const std::optional<persistence::VantrelStore>& store) override
    {
        publishingAllowedCalls.push_back({allowed, store.has_value()});
        VellosetCoordinator::setPublishingAllowed(allowed, tabs, store);
    }
    std::vector<Call> calls;
    struct PublishingAllowedCall {
        bool allowed = false;
        bool hadStore = false;
    };
    std::vector<PublishingAllowedCall> publishingAllowedCalls;
};

class RecordingBinActionCoordinator final : public BinActionCoordinator {
public:
    struct Call {
        std::vector<kestrum::SessionCullable> before;
        std::vector<kestrum::SessionCullable> after;
        std::shared_ptr<TabContext> tab;
        bool binsEnabled = false;
    };
    void routeImmediateBinTransitions(const std::vector<kestrum::SessionCullable>& before,
                                      const std::vector<kestrum::SessionCullable>& after,
                                      const std::shared_ptr<TabContext>& tab, const BinActionContext& context) override
    {
        calls.push_back({before, after, tab, context.binsEnabled && context.binsEnabled()});
    }
    std::vector<Call> calls;
};

// Records projections and completes them at once (or holds them).
class RecordingSourceSessionCoordinator final : public SourceSessionCoordinator {
public:
    struct Call {
        std::shared_ptr<TabContext> tab;
        std::shared_ptr<kestrum::MediaSession> session;
        TabCallback scheduleVellosetPublish;
        TabCallback reconcilePresentedFullView;
        std::function<void()> completion;
    };
    void applySessionProjection(const std::shared_ptr<TabContext>& tab,
                                const std::shared_ptr<kestrum::MediaSession>& session,
                                const std::optional<std::vector<kestrum::SessionCullable>>&,
                                TabCallback scheduleVellosetPublish, TabCallback reconcilePresentedFullView,
                                std::function<void()> completion) override
    {
        calls.push_back({tab, session, scheduleVellosetPublish, reconcilePresentedFullView, completion});
        if (!holdsCompletion && completion)
            completion();
    }
    std::vector<Call> calls;
    bool holdsCompletion = false;

    // Openings answer `openedTab` at once unless `holdsOpenings`.
    struct Opening {
        MediaSourceSelection selection;
        bool inNewTab = false;
        SourceContext context;
        OpenedTab done;
    };
    void openSelection(const MediaSourceSelection& selection, bool inNewTab, const SourceContext& context,
                       OpenedTab done) override
    {
        openings.push_back({selection, inNewTab, context, done});
        if (!holdsOpenings)
            done(openedTab);
    }
    // The current tab's own source, opened in place like an opening.
    void loadSelectedTabSourceIfNeeded(const SourceContext& context, std::function<void()> done) override
    {
        const std::shared_ptr<TabContext> tab = context.tabManager ? context.tabManager->currentTab() : nullptr;
        if (!tab || !tab->sourceSelection() || tab->mediaSession() || tab->isLoading()) {
            if (done)
                done();
            return;
        }
        openSelection(*tab->sourceSelection(), false, context, [done](std::shared_ptr<TabContext>) {
            if (done)
                done();
        });
    }
    std::vector<Opening> openings;
    std::shared_ptr<TabContext> openedTab;
    bool holdsOpenings = false;

    struct SidebarOpening {
        QStringList nodeIDs;
        SourceSidebarNodeKind kind;
        std::optional<bool> includeSubfolders;
        bool defaultIncludeSubfolders = false;
        FTPSourceOpenMode remoteServerOption;
        SourceContext context;
    };
    void openSidebarNodes(const QStringList& nodeIDs, SourceSidebarNodeKind kind, std::optional<bool> includeSubfolders,
                          bool defaultIncludeSubfolders, FTPSourceOpenMode remoteServerOption,
                          const SourceContext& context, std::function<void()> completion) override
    {
        sidebarOpenings.push_back(
            {nodeIDs, kind, includeSubfolders, defaultIncludeSubfolders, remoteServerOption, context});
        if (completion)
            completion();
    }
    std::vector<SidebarOpening> sidebarOpenings;

    struct Reload {
        std::shared_ptr<TabContext> tab;
        Context context;
    };
    void reloadSource(const std::shared_ptr<TabContext>& tab, const Context& context,
                      std::function<void()> completion) override
    {
        reloads.push_back({tab, context});
        if (completion)
            completion();
    }
    std::vector<Reload> reloads;

    struct FileWatching {
        bool enabled = false;
        Tabs tabs;
        Context context;
    };
    void applyAutomaticFileWatching(bool enabled, const Tabs& tabs, const Context& context) override
    {
        fileWatchings.push_back({enabled, tabs, context});
    }
    std::vector<FileWatching> fileWatchings;

    struct PhotosRefresh {
        QSet<QString> rawRefs;
        Tabs tabs;
        TabCallback scheduleVellosetPublish;
        TabCallback reconcilePresentedFullView;
    };
    void refreshApplePhotosTabs(const QSet<QString>& rawRefs, const Tabs& tabs, TabCallback scheduleVellosetPublish,
                                TabCallback reconcilePresentedFullView, std::function<void()> completion) override
    {
        photosRefreshes.push_back({rawRefs, tabs, scheduleVellosetPublish, reconcilePresentedFullView});
        if (completion)
            completion();
    }
    std::vector<PhotosRefresh> photosRefreshes;
};

// A full view whose presentation tests set directly, recording the
// operations the state forwards to it.
class FakeFullViewController final : public FullViewController {
public:
    using FullViewController::setPresented;
    using FullViewController::setScope;

    void navigate(int offset, bool skipsSameItem, const std::shared_ptr<TabContext>& tab) override
    {
        navigations.push_back({offset, skipsSameItem, tab});
    }
    void reconcileScope(const std::shared_ptr<TabContext>& tab, const Tabs&, AppState&) override
    {
        reconciledTabs.push_back(tab);
    }
    bool toggleImageSource(const std::optional<kestrum::SessionCullable>& focused,
                           const std::shared_ptr<TabContext>& tab) override
    {
        toggledImageSources.push_back({focused, tab});
        return toggleImageSourceAnswer;
    }

    struct Navigation {
        int offset;
        bool skipsSameItem;
        std::shared_ptr<TabContext> tab;
    };
    struct ImageSourceToggle {
        std::optional<kestrum::SessionCullable> focused;
        std::shared_ptr<TabContext> tab;
    };
    std::vector<Navigation> navigations;
    std::vector<std::shared_ptr<TabContext>> reconciledTabs;
    std::vector<ImageSourceToggle> toggledImageSources;
    bool toggleImageSourceAnswer = true;
};

// Records the stack edits it is asked for; which tabs may stack is the
// real coordinator's answer.
class RecordingStackActionCoordinator final : public StackActionCoordinator {
public:
    struct Call {
        QString operation;
        std::vector<kestrum::SessionCullable> items;
        std::shared_ptr<TabContext> tab;
        TabRefreshCallback refresh;
    };
    void createStack(const std::vector<kestrum::SessionCullable>& items, const std::shared_ptr<kestrum::MediaSession>&,
                     TabRefreshCallback refresh, const std::shared_ptr<TabContext>& tab) override
    {
        calls.push_back({QStringLiteral("createStack"), items, tab, std::move(refresh)});
    }
    void removeFromStack(const std::vector<kestrum::SessionCullable>& items,
                         const std::shared_ptr<kestrum::MediaSession>&, TabRefreshCallback refresh,
                         const std::shared_ptr<TabContext>& tab) override
    {
        calls.push_back({QStringLiteral("removeFromStack"), items, tab, std::move(refresh)});
    }
    void dissolveStacks(const std::vector<kestrum::SessionCullable>& items,
                        const std::shared_ptr<kestrum::MediaSession>&, TabRefreshCallback refresh,
                        const std::shared_ptr<TabContext>& tab) override
    {
        calls.push_back({QStringLiteral("dissolveStacks"), items, tab, std::move(refresh)});
    }
    void stackDroppedItems(const kestrum::StackDisplayItem&, const std::vector<kestrum::SessionCullable>& dropped,
                           const std::shared_ptr<TabContext>& tab, const std::shared_ptr<kestrum::MediaSession>&,
                           TabRefreshCallback refresh) override
    {
        calls.push_back({QStringLiteral("stackDroppedItems"), dropped, tab, std::move(refresh)});
    }
    void setStackHero(const kestrum::CullableRef& ref, const std::shared_ptr<TabContext>& tab,
                      std::function<void()> completion) override
    {
        heroes.push_back(ref);
        calls.push_back({QStringLiteral("setStackHero"), {}, tab, {}});
        if (completion)
            completion();
    }
    std::vector<Call> calls;
    std::vector<kestrum::CullableRef> heroes;
};

class FakeWorkflowCoordinator final : public WorkflowCoordinator {
public:
    using WorkflowCoordinator::WorkflowCoordinator;
    bool isRunning() const override { return running; }
    bool running = false;
};

} // namespace vantrel::test
