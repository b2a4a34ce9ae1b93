#pragma once

#include <memory>
#include <stop_token>

namespace vantrel {

// The handle of one piece of a tab's background work: a chain of steps that
// run on the GUI thread between background calls and stop at their next
// check once the task is cancelled. Handles are compared by identity.
class TabTask {
public:
    static std::shared_ptr<TabTask> make() { return std::make_shared<TabTask>(); }

    void cancel() { stop_.request_stop(); }
    bool isCancelled() const { return stop_.stop_requested(); }
    std::stop_token stopToken() const { return stop_.get_token(); }

private:
    std::stop_source stop_;
};

using TabTaskHandle = std::shared_ptr<TabTask>;

} // namespace vantrel
