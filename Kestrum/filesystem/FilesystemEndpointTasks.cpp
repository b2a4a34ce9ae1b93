#include "Kestrum/filesystem/FilesystemEndpointTasks.h"

#include <algorithm>

namespace kestrum {

FilesystemEndpointTasks::~FilesystemEndpointTasks()
{
    std::vector<OwnedTask> tasks;
    {
        const std::lock_guard lock(mutex_);
        tasks.swap(tasks_);
    }
    // Every task is told to stop before the first wait, so they wind down
    // together; the vector's destruction then joins them.
    for (OwnedTask& task : tasks)
        task.cancel();
}

void FilesystemEndpointTasks::start(std::function<void(std::stop_token)> work)
{
    std::vector<OwnedTask> finished;
    OwnedTask task(std::move(work));
    {
        const std::lock_guard lock(mutex_);
        std::vector<OwnedTask> kept;
        kept.reserve(tasks_.size() + 1);
        for (OwnedTask& existing : tasks_)
            (existing.isRunning() ? kept : finished).push_back(std::move(existing));
        kept.push_back(std::move(task));
        tasks_.swap(kept);
    }
    // Joining a finished task returns at once, but still outside the lock.
    finished.clear();
}

std::size_t FilesystemEndpointTasks::runningCount() const
{
    const std::lock_guard lock(mutex_);
    return std::size_t(
        std::count_if(tasks_.begin(), tasks_.end(), [](const OwnedTask& task) { return task.isRunning(); }));
}

} // namespace kestrum
