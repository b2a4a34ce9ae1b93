#pragma once

#include "Kestrum/filesystem/FilesystemConnectionProbeFailure.h"
#include "Kestrum/model/MediaEndpointConnectionState.h"

#include <mutex>
#include <optional>

namespace kestrum {

// The connection state of one filesystem endpoint, shared by every copy of
// it: a source counts as disconnected (rootUnavailable) only after a run of
// failed probes as long as the threshold. Thread-safe.
class FilesystemConnectionStateTracker {
public:
    explicit FilesystemConnectionStateTracker(int disconnectionThreshold = 3)
        : disconnectionThreshold_(disconnectionThreshold)
    {
    }

    // Counts one probe (none: it succeeded) and gives the resulting state.
    MediaEndpointConnectionState record(const std::optional<FilesystemConnectionProbeFailure>& failure);

    MediaEndpointConnectionState state() const;
    int consecutiveFailureCount() const;

private:
    const int disconnectionThreshold_;
    mutable std::mutex mutex_;
    int consecutiveFailureCount_ = 0;        // guarded by mutex_
    std::optional<QString> lastFailureRoot_; // guarded by mutex_
    MediaEndpointConnectionState state_;     // guarded by mutex_
};

} // namespace kestrum
