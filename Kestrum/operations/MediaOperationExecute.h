#pragma once

#include <functional>
#include <stop_token>

namespace kestrum {

class MediaOperation;
class MediaOperationResult;

// Runs one operation's steps and returns its one result; never throws.
// `isRunCancelled` answers whether the operation's run has been cancelled
// (the runner asks before each step); `stop` is triggered when the
// operation's task is cancelled. Called on a worker thread, never with the
// scheduler's lock held.
using MediaOperationExecute = std::function<MediaOperationResult(
    const MediaOperation& operation, const std::function<bool()>& isRunCancelled, std::stop_token stop)>;

} // namespace kestrum
