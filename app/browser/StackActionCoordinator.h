#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/StackDisplayItem.h"
#include "app/tabs/TabCallbacks.h"

#include <functional>
#include <memory>
#include <vector>

namespace kestrum {
class MediaSession;
class Preferences;
} // namespace kestrum

namespace vantrel {

class TabContext;

// Stack commands. Each edit runs through the session off the GUI thread and
// ends by refreshing the tab through the given callback. The operations are
// virtual so tests substitute recording fakes.
class StackActionCoordinator {
public:
    // Stack fields are written by the user's metadata write policy, read
    // from `preferences` for every edit (the defaults without).
    explicit StackActionCoordinator(std::shared_ptr<kestrum::Preferences> preferences = nullptr);
    virtual ~StackActionCoordinator();

    // The tab's session when the tab allows stacking, has a runtime context
    // and its endpoint accepts metadata updates; else none.
    virtual std::shared_ptr<kestrum::MediaSession> sessionForStacking(const std::shared_ptr<TabContext>& tab) const;

    // A new stack identifier for all items.
    virtual void createStack(const std::vector<kestrum::SessionCullable>& items,
                             const std::shared_ptr<kestrum::MediaSession>& session, TabRefreshCallback refresh,
                             const std::shared_ptr<TabContext>& tab);
    // The items leave their stacks.
    virtual void removeFromStack(const std::vector<kestrum::SessionCullable>& items,
                                 const std::shared_ptr<kestrum::MediaSession>& session, TabRefreshCallback refresh,
                                 const std::shared_ptr<TabContext>& tab);
    // The stacks the items belong to are dissolved.
    virtual void dissolveStacks(const std::vector<kestrum::SessionCullable>& items,
                                const std::shared_ptr<kestrum::MediaSession>& session, TabRefreshCallback refresh,
                                const std::shared_ptr<TabContext>& tab);
    // The dropped items join the target's stack (moving to the target's
    // place when they already belong to it), or form a new stack with it.
    virtual void stackDroppedItems(const kestrum::StackDisplayItem& target,
                                   const std::vector<kestrum::SessionCullable>& dropped,
                                   const std::shared_ptr<TabContext>& tab,
                                   const std::shared_ptr<kestrum::MediaSession>& session, TabRefreshCallback refresh);
    // Makes the item the hero (position 0) of its stack, then calls
    // `completion` on the GUI thread.
    virtual void setStackHero(const kestrum::CullableRef& ref, const std::shared_ptr<TabContext>& tab,
                              std::function<void()> completion);

private:
    kestrum::XMPWritePolicy writePolicy() const;

    std::shared_ptr<kestrum::Preferences> preferences_;
};

} // namespace vantrel
