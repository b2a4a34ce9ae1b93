// Whether the roots can be reached: probes, the shared state and the
// polling stream of changes.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/filesystem/DirectoryListing.h"
#include "Kestrum/filesystem/ErrorChain.h"
#include "Kestrum/filesystem/FilesystemConnectionProbeFailure.h"
#include "Kestrum/filesystem/FilesystemConnectionStateTracker.h"
#include "Kestrum/model/ScopedURL.h"

#include <condition_variable>
#include <mutex>
#include <thread>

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
    // The polling thread shares the roots and the tracker of the endpoint
    // and ends when the receiver goes away: the termination callback stops
    // it, waking a sleep in progress at once.
    struct Poller {
        std::mutex mutex;
        std::condition_variable wake;
        bool stopped = false;
    };
    auto poller = std::make_shared<Poller>();
    sender.setOnTermination([poller](ChannelTermination) {
        {
            std::lock_guard lock(poller->mutex);
            poller->stopped = true;
        }
        poller->wake.notify_all();
    });
    std::thread([roots = rootUrls_, tracker = connectionStateTracker_, sender, poller] {
        MediaEndpointConnectionState last = tracker->state();
        while (true) {
            {
                std::unique_lock lock(poller->mutex);
                if (poller->wake.wait_for(lock, connectionPollingInterval(), [&] { return poller->stopped; }))
                    break;
            }
            const MediaEndpointConnectionState state = tracker->record(probe(roots));
            if (state != last) {
                sender.yield(state);
                last = state;
            }
            std::lock_guard lock(poller->mutex);
            if (poller->stopped)
                break;
        }
        sender.finish();
    }).detach();
    return std::move(receiver);
}

} // namespace kestrum
