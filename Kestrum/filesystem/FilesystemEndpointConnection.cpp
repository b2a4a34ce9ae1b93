// Whether the roots can be reached: probes, the shared state and the
// polling stream of changes.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/filesystem/DirectoryListing.h"
#include "Kestrum/filesystem/FilesystemConnectionProbeFailure.h"
#include "Kestrum/filesystem/FilesystemConnectionStateTracker.h"
#include "Kestrum/model/ScopedURL.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>

namespace kestrum {

namespace {

std::optional<FilesystemConnectionProbeFailure> probe(const FilesystemEndpoint::Roots& roots)
{
    for (const auto& root : roots) {
        const bool started = root->accessMode() == ScopedURL::AccessMode::securityScoped && root->startAccessing();
        std::exception_ptr failure;
        try {
            listDirectory(root->url().toLocalFile(), true);
        } catch (...) {
            failure = std::current_exception();
        }
        if (started)
            root->stopAccessing();
        if (failure) {
            const std::vector<DescribedError> chain = describedErrorChain(failure);
            FilesystemConnectionProbeFailure probe;
            probe.root = root->url().toLocalFile();
            if (!chain.empty()) {
                probe.errorDomain = chain.front().domain;
                probe.errorCode = chain.front().code;
                probe.message = chain.front().description;
            }
            return probe;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<FilesystemConnectionProbeFailure> FilesystemEndpoint::probeRoots() const
{
    return probe(rootUrls_);
}

MediaEndpointConnectionState FilesystemEndpoint::loadConnectionState(std::stop_token)
{
    return connectionStateTracker_->record(probeRoots());
}

std::chrono::milliseconds FilesystemEndpoint::connectionPollingInterval()
{
    return std::chrono::seconds(2);
}

ChannelReceiver<MediaEndpointConnectionState> FilesystemEndpoint::connectionChanges()
{
    auto [sender, receiver] = makeChannel<MediaEndpointConnectionState>(ChannelBuffering::unbounded());
    // The poller ends when the receiver goes away (the termination callback,
    // which may outlive the endpoint, holds only the stop source) or when the
    // endpoint stops its tasks; either stop wakes a sleep in progress at once.
    auto stop = std::make_shared<std::stop_source>();
    sender.setOnTermination([stop](ChannelTermination) { stop->request_stop(); });
    tasks_.start([roots = rootUrls_, tracker = connectionStateTracker_, sender, stop](std::stop_token owner) mutable {
        const std::stop_callback ownerGone(owner, [&stop] { stop->request_stop(); });
        connectionPollingLoop(roots, tracker, sender, stop->get_token());
    });
    return std::move(receiver);
}

void FilesystemEndpoint::connectionPollingLoop(const Roots& roots,
                                               const std::shared_ptr<FilesystemConnectionStateTracker>& tracker,
                                               ChannelSender<MediaEndpointConnectionState>& sender,
                                               const std::stop_token& stop)
{
    MediaEndpointConnectionState last = tracker->state();
    std::mutex mutex;
    std::condition_variable_any wake;
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(mutex);
            wake.wait_for(lock, stop, connectionPollingInterval(), [] { return false; });
        }
        if (stop.stop_requested())
            break;
        // A probe in progress completes before a stop is seen.
        const MediaEndpointConnectionState state = tracker->record(probe(roots));
        if (state != last) {
            sender.yield(state);
            last = state;
        }
    }
    sender.finish();
}

} // namespace kestrum
