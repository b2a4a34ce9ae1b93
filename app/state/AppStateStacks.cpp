#include "app/browser/StackActionCoordinator.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"

namespace vantrel {

bool AppState::startStackCommand(
    const std::shared_ptr<TabContext>& tab, std::size_t targetCount, std::size_t minimum, bool checksCountFirst,
    std::function<void(const std::shared_ptr<kestrum::MediaSession>&, TabRefreshCallback)> work)
{
    if (checksCountFirst && targetCount < minimum)
        return false;
    const std::shared_ptr<kestrum::MediaSession> session = stackActionCoordinator_->sessionForStacking(tab);
    if (!session || targetCount < minimum)
        return false;
    work(session, refreshTabCallback());
    return true;
}

bool AppState::createStack(const std::vector<kestrum::SessionCullable>& snapshots,
                           const std::shared_ptr<TabContext>& tab)
{
    return startStackCommand(tab, snapshots.size(), 2, true, [this, snapshots, tab](const auto& session, auto refresh) {
        stackActionCoordinator_->createStack(snapshots, session, std::move(refresh), tab);
    });
}

bool AppState::removeFromStack(const std::vector<kestrum::SessionCullable>& snapshots,
                               const std::shared_ptr<TabContext>& tab)
{
    return startStackCommand(tab, snapshots.size(), 1, false,
                             [this, snapshots, tab](const auto& session, auto refresh) {
                                 stackActionCoordinator_->removeFromStack(snapshots, session, std::move(refresh), tab);
                             });
}

bool AppState::dissolveStacks(const std::vector<kestrum::SessionCullable>& snapshots,
                              const std::shared_ptr<TabContext>& tab)
{
    return startStackCommand(tab, snapshots.size(), 1, false,
                             [this, snapshots, tab](const auto& session, auto refresh) {
                                 stackActionCoordinator_->dissolveStacks(snapshots, session, std::move(refresh), tab);
                             });
}

bool AppState::stackDroppedItems(const kestrum::StackDisplayItem& target,
                                 const std::vector<kestrum::SessionCullable>& dropped,
                                 const std::shared_ptr<TabContext>& tab)
{
    return startStackCommand(
        tab, dropped.size(), 1, false, [this, target, dropped, tab](const auto& session, auto refresh) {
            stackActionCoordinator_->stackDroppedItems(target, dropped, tab, session, std::move(refresh));
        });
}

} // namespace vantrel
