#pragma once

#include "Kestrum/core/OwnedTask.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <stop_token>
#include <vector>

namespace kestrum {

// The background tasks of one filesystem endpoint (the pollers behind its
// connection-change streams). Each task runs until its work returns or its
// stop is requested; destroying the set requests every stop, then waits for
// every task, holding no lock while it waits.
//
// Tasks belong to the endpoint copy that started them: a copy of the set
// starts empty. Thread-safe.
class FilesystemEndpointTasks {
public:
    FilesystemEndpointTasks() = default;
    FilesystemEndpointTasks(const FilesystemEndpointTasks&) : FilesystemEndpointTasks() {}
    FilesystemEndpointTasks& operator=(const FilesystemEndpointTasks&) = delete;
    ~FilesystemEndpointTasks();

    // Runs `work` on a thread of its own; its stop token is triggered when
    // the set is destroyed. Tasks that have finished are let go first.
    void start(std::function<void(std::stop_token)> work);

    // How many tasks have not finished yet.
    std::size_t runningCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<OwnedTask> tasks_; // guarded by mutex_
};

} // namespace kestrum
