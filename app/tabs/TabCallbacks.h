#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace kestrum {
class MediaSession;
struct SessionCullable;
} // namespace kestrum

namespace vantrel {

class TabContext;

// Callbacks that the application state hands to its coordinators inside
// request contexts. Each holds the state weakly and does nothing once it is
// gone. An asynchronous callback takes a completion, called on the GUI
// thread when its work has finished (also when it did nothing).
using TabCallback = std::function<void(const std::shared_ptr<TabContext>& tab)>;
using TabRefreshCallback =
    std::function<void(const std::shared_ptr<TabContext>& tab, const std::shared_ptr<kestrum::MediaSession>& session,
                       std::function<void()> completion)>;
using BinTransitionCallback =
    std::function<void(const std::vector<kestrum::SessionCullable>& before,
                       const std::vector<kestrum::SessionCullable>& after, const std::shared_ptr<TabContext>& tab)>;

} // namespace vantrel
