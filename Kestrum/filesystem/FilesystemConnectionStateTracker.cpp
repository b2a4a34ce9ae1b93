#include "Kestrum/filesystem/FilesystemConnectionStateTracker.h"

#include "Kestrum/core/EngineLoggers.h"

namespace kestrum {

MediaEndpointConnectionState
FilesystemConnectionStateTracker::record(const std::optional<FilesystemConnectionProbeFailure>& failure)
{
    std::lock_guard lock(mutex_);
    if (!failure) {
        if (consecutiveFailureCount_ > 0 && lastFailureRoot_) {
            qCInfo(lcMediaEndpoint, "Filesystem connection probe recovered after %ld failure(s): root='%s'",
                   long(consecutiveFailureCount_), qUtf8Printable(*lastFailureRoot_));
        }
        consecutiveFailureCount_ = 0;
        lastFailureRoot_.reset();
        state_ = MediaEndpointConnectionState::connected();
        return state_;
    }
    ++consecutiveFailureCount_;
    lastFailureRoot_ = failure->root;
    if (consecutiveFailureCount_ == 1 || consecutiveFailureCount_ == disconnectionThreshold_) {
        qCCritical(lcMediaEndpoint,
                   "Filesystem connection probe failed: root='%s' attempt=%ld/%ld domain='%s' code=%ld message='%s'",
                   qUtf8Printable(failure->root), long(consecutiveFailureCount_), long(disconnectionThreshold_),
                   qUtf8Printable(failure->errorDomain), long(failure->errorCode), qUtf8Printable(failure->message));
    }
    if (consecutiveFailureCount_ >= disconnectionThreshold_)
        state_ = MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::rootUnavailable());
    return state_;
}

MediaEndpointConnectionState FilesystemConnectionStateTracker::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

int FilesystemConnectionStateTracker::consecutiveFailureCount() const
{
    std::lock_guard lock(mutex_);
    return consecutiveFailureCount_;
}

} // namespace kestrum
