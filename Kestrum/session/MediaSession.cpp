#include "Kestrum/session/MediaSession.h"

#include "Kestrum/analysis/ImageAnalysisService.h"
#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/endpoint/NetworkBackedMediaEndpoint.h"
#include "Kestrum/endpoint/WatchableMediaEndpoint.h"
#include "Kestrum/operations/MediaOperationRunner.h"
#include "Kestrum/operations/MediaOperationScheduler.h"
#include "Kestrum/renditionservice/ImageRenditionService.h"

namespace kestrum {

// A thread the session started, stopped and joined when the session goes.
struct MediaSession::Task {
    std::stop_source stopSource;
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread;
};

namespace {

bool sessionEndpointIsNetworkBacked(const std::shared_ptr<MediaEndpoint>& endpoint)
{
    const auto networked = adoptedInterface<NetworkBackedMediaEndpoint>(endpoint);
    return networked && networked->isNetworkBacked();
}

} // namespace

std::shared_ptr<MediaSession> MediaSession::create(std::shared_ptr<MediaEndpoint> endpoint,
                                                   std::shared_ptr<MediaActivityLog> activityLog,
                                                   std::optional<MediaLocationSnapshot> activityLocation,
                                                   std::shared_ptr<MediaOperationScheduler> operationScheduler,
                                                   std::shared_ptr<ImageRenditionService> imageService,
                                                   std::shared_ptr<ImageAnalysisService> imageAnalysisService)
{
    if (!operationScheduler) {
        operationScheduler = std::make_shared<MediaOperationScheduler>(MediaOperationRunner::schedulerExecute(),
                                                                       activityLog, activityLocation);
    }
    if (!imageService)
        imageService = ImageRenditionService::shared();
    if (!imageAnalysisService)
        imageAnalysisService = ImageAnalysisService::shared();
    return std::make_shared<MediaSession>(PrivateTag{}, std::move(endpoint), std::move(activityLog),
                                          std::move(activityLocation), std::move(operationScheduler),
                                          std::move(imageService), std::move(imageAnalysisService));
}

MediaSession::MediaSession(PrivateTag, std::shared_ptr<MediaEndpoint> endpoint,
                           std::shared_ptr<MediaActivityLog> activityLog,
                           std::optional<MediaLocationSnapshot> activityLocation,
                           std::shared_ptr<MediaOperationScheduler> operationScheduler,
                           std::shared_ptr<ImageRenditionService> imageService,
                           std::shared_ptr<ImageAnalysisService> imageAnalysisService)
    : endpointID_(endpoint->id()), endpointKind_(endpoint->kind()), endpointCapabilities_(endpoint->capabilities()),
      endpointIsNetworkBacked_(sessionEndpointIsNetworkBacked(endpoint)),
      supportsChangeSignals_(endpointAdopts<WatchableMediaEndpoint>(*endpoint)), endpoint_(std::move(endpoint)),
      activityLog_(std::move(activityLog)), activityLocation_(std::move(activityLocation)),
      operationScheduler_(std::move(operationScheduler)), imageService_(std::move(imageService)),
      imageAnalysisService_(std::move(imageAnalysisService))
{
}

MediaSession::~MediaSession()
{
    std::vector<std::unique_ptr<Task>> tasks;
    {
        std::lock_guard lock(tasksMutex_);
        isShuttingDown_ = true;
        tasks = std::move(tasks_);
    }
    for (auto& task : tasks)
        task->stopSource.request_stop();
    for (auto& task : tasks) {
        if (task->thread.joinable())
            task->thread.join();
    }
}

void MediaSession::startTask(std::stop_source stopSource, std::function<void(std::stop_token)> work)
{
    std::lock_guard lock(tasksMutex_);
    if (isShuttingDown_)
        return;
    // Threads of tasks that have ended are joined here (they are done).
    std::erase_if(tasks_, [](const std::unique_ptr<Task>& task) {
        if (!task->finished->load(std::memory_order_acquire))
            return false;
        task->thread.join();
        return true;
    });
    auto task = std::make_unique<Task>();
    task->stopSource = std::move(stopSource);
    task->thread =
        std::thread([work = std::move(work), stop = task->stopSource.get_token(), finished = task->finished] {
            work(stop);
            finished->store(true, std::memory_order_release);
        });
    tasks_.push_back(std::move(task));
}

std::vector<SessionCullable> MediaSession::loadCullables(std::stop_token stop)
{
    SessionLock lock(mutex_);
    std::vector<Cullable> listed;
    {
        Unlocked unlocked(lock);
        listed = endpoint_->loadCullables(stop);
    }
    std::vector<SessionCullable> items;
    items.reserve(listed.size());
    for (auto& cullable : listed)
        items.emplace_back(std::move(cullable), std::nullopt, false);
    loadedCullables_ = items;
    rebuildLoadedIndex();
    detailReadFailures_.clear();
    staleDetailRefs_.clear();
    metadataOnlyStaleDetailRefs_.clear();
    pendingMetadataMutations_.clear();
    optimisticallyRemovedSnapshots_.clear();
    ownedMutations_.clear();
    ownedMutationOrder_.clear();
    recomputeStatistics();
    return items;
}

MediaSessionUpdate MediaSession::refreshCullables(std::stop_token stop)
{
    SessionLock lock(mutex_);
    return reloadCullables(lock, MediaSessionUpdateSource::manualRefresh(), stop);
}

MediaEndpointConnectionState MediaSession::connectionState(std::stop_token stop)
{
    SessionLock lock(mutex_);
    auto state = MediaEndpointConnectionState::connected();
    if (const auto reporting = adoptedInterface<ConnectionReportingMediaEndpoint>(endpoint_)) {
        Unlocked unlocked(lock);
        state = reporting->loadConnectionState(stop);
    }
    currentConnectionState_ = state;
    return state;
}

} // namespace kestrum
