#pragma once

#include "Kestrum/core/OwnedTask.h"

#include <memory>
#include <stop_token>
#include <vector>

namespace vantrel {

// The handle of one piece of a tab's background work: a chain of steps that
// run on the GUI thread between background calls and stop at their next
// check once the task is cancelled. Handles are compared by identity. A task
// may own threads of work (a stream's pump): the last handle letting go of
// the task stops them and waits for them to return.
class TabTask {
public:
    static std::shared_ptr<TabTask> make() { return std::make_shared<TabTask>(); }

    void cancel() { stop_.request_stop(); }
    bool isCancelled() const { return stop_.stop_requested(); }
    std::stop_token stopToken() const { return stop_.get_token(); }
    // Called on the GUI thread, where the task's last handle also goes.
    void own(kestrum::OwnedTask work) { owned_.push_back(std::move(work)); }

private:
    std::stop_source stop_;
    std::vector<kestrum::OwnedTask> owned_; // declared last: stopped and joined first
};

using TabTaskHandle = std::shared_ptr<TabTask>;

} // namespace vantrel
