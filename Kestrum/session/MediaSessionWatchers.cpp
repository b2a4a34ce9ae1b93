#include "Kestrum/session/MediaSession.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/endpoint/WatchableMediaEndpoint.h"
#include "Kestrum/session/MediaEndpointSignalBuffer.h"

#include <condition_variable>

namespace kestrum {

namespace {

// Waits `interval` on the monotonic clock; returns early when `stop` is
// triggered.
void sleepForDebounce(std::chrono::nanoseconds interval, const std::stop_token& stop)
{
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait_for(lock, stop, interval, [] { return false; });
}

} // namespace

ChannelReceiver<MediaStatistics> MediaSession::statisticsUpdates(bool yieldCurrent)
{
    auto [continuation, stream] = makeChannel<MediaStatistics>(ChannelBuffering::unbounded());
    const QUuid id = QUuid::createUuid();
    // The subscriber going away removes its entry; the session finishing the
    // stream itself (when it goes) leaves nothing to remove.
    continuation.setOnTermination([weakSession = weak_from_this(), id](ChannelTermination how) {
        if (how != ChannelTermination::cancelled)
            return;
        if (const auto session = weakSession.lock()) {
            std::lock_guard lock(session->mutex_);
            session->removeStatisticsContinuation(id);
        }
    });
    std::lock_guard lock(mutex_);
    registerStatisticsContinuation(id, std::move(continuation), yieldCurrent);
    return std::move(stream);
}

ChannelReceiver<MediaSessionConnectionUpdate> MediaSession::connectionUpdates()
{
    auto [continuation, stream] = makeChannel<MediaSessionConnectionUpdate>(ChannelBuffering::unbounded());
    const auto reporting = adoptedInterface<ConnectionReportingMediaEndpoint>(endpoint_);
    if (!reporting) {
        continuation.finish();
        return std::move(stream);
    }
    std::stop_source stopSource;
    continuation.setOnTermination([stopSource](ChannelTermination) mutable { stopSource.request_stop(); });
    auto changes = std::make_shared<ChannelReceiver<MediaEndpointConnectionState>>(reporting->connectionChanges());
    startTask(stopSource, [this, continuation, changes](std::stop_token stop) {
        runConnectionWatch(continuation, std::move(*changes), stop);
    });
    return std::move(stream);
}

void MediaSession::runConnectionWatch(ChannelSender<MediaSessionConnectionUpdate> continuation,
                                      ChannelReceiver<MediaEndpointConnectionState> changes, std::stop_token stop)
{
    while (const auto state = changes.next(stop)) {
        SessionLock lock(mutex_);
        if (*state == currentConnectionState_)
            continue;
        const auto previous = currentConnectionState_;
        currentConnectionState_ = *state;
        const auto revision = ++revision_;
        if (!previous.isConnected() && state->isConnected()) {
            // The refresh's update is not this stream's, and its failure is dropped.
            try {
                reloadCullables(lock, MediaSessionUpdateSource::manualRefresh(), stop);
            } catch (...) {
            }
        }
        continuation.yield(MediaSessionConnectionUpdate{endpointID_, revision, previous, *state});
    }
    continuation.finish();
}

ChannelReceiver<MediaSessionEvent> MediaSession::updates(const MediaSessionWatchOptions& options)
{
    auto [continuation, stream] = makeChannel<MediaSessionEvent>(ChannelBuffering::unbounded());
    const auto watchable = adoptedInterface<WatchableMediaEndpoint>(endpoint_);
    if (!watchable) {
        continuation.finish();
        return std::move(stream);
    }
    auto buffer = std::make_shared<MediaEndpointSignalBuffer>();
    std::stop_source pumpStop;
    std::stop_source consumerStop;
    continuation.setOnTermination([pumpStop, consumerStop](ChannelTermination) mutable {
        pumpStop.request_stop();
        consumerStop.request_stop();
    });

    // The pump: the endpoint's signals into the buffer, touching nothing else.
    auto signalStream = std::make_shared<ChannelReceiver<MediaEndpointChangeSignal>>(watchable->changeSignals());
    startTask(pumpStop, [buffer, signalStream](std::stop_token stop) {
        while (auto signal = signalStream->next(stop))
            buffer->enqueue(std::move(*signal));
        buffer->finish();
        signalStream->cancel();
    });

    // The consumer: batches reconciled on the session.
    startTask(consumerStop, [this, buffer, continuation, options](std::stop_token stop) {
        SessionLock lock(mutex_, std::defer_lock);
        if (options.yieldInitialRefresh) {
            lock.lock();
            try {
                continuation.yield(
                    MediaSessionEvent::updated(reloadCullables(lock, MediaSessionUpdateSource::manualRefresh(), stop)));
            } catch (const CancellationError&) {
                continuation.finish();
                return;
            } catch (...) {
                continuation.yield(MediaSessionEvent::readFailed(
                    makeReadFailure(MediaSessionReadContext::refresh, std::current_exception())));
            }
            lock.unlock();
        }
        while (true) {
            auto first = buffer->next(stop);
            if (!first) {
                continuation.finish();
                return;
            }
            sleepForDebounce(options.debounceInterval, stop);
            const auto batch = buffer->drain(std::move(*first));
            lock.lock();
            try {
                for (auto& event : reconcileChangeSignals(lock, batch, stop))
                    continuation.yield(std::move(event));
            } catch (const CancellationError&) {
                continuation.finish();
                return;
            } catch (...) {
                continuation.yield(MediaSessionEvent::readFailed(
                    makeReadFailure(MediaSessionReadContext::changeReconciliation, std::current_exception())));
            }
            lock.unlock();
        }
    });
    return std::move(stream);
}

} // namespace kestrum
