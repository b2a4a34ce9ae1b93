#include "Kestrum/renditions/MediaImageDecodeQueue.h"

#include <condition_variable>
#include <list>

#include <pthread.h>

namespace kestrum {

struct MediaImageDecodeQueue::Pool {
    std::mutex mutex;
    std::condition_variable available;
    std::list<std::shared_ptr<Operation>> pending; // guarded by mutex, in the order they were added
    bool stopping = false;                         // guarded by mutex
};

class MediaImageDecodeQueue::Operation {
public:
    Operation(std::function<void()> block, std::function<void()> abandon)
        : block(std::move(block)), abandon(std::move(abandon))
    {
    }

    const std::function<void()> block;
    const std::function<void()> abandon;
    std::weak_ptr<Pool> pool; // set once, when the operation is made
    // Guarded by the pool's mutex: where the operation waits, while it does.
    std::list<std::shared_ptr<Operation>>::iterator position;
    bool isQueued = false;
};

MediaImageDecodeQueue::MediaImageDecodeQueue(int width) : pool_(std::make_shared<Pool>())
{
    for (int i = 0; i < width; ++i) {
        threads_.emplace_back([pool = pool_] {
            while (true) {
                std::shared_ptr<Operation> operation;
                {
                    std::unique_lock lock(pool->mutex);
                    pool->available.wait(lock, [&] { return pool->stopping || !pool->pending.empty(); });
                    if (pool->pending.empty())
                        return;
                    operation = std::move(pool->pending.front());
                    pool->pending.pop_front();
                    operation->isQueued = false;
                }
                operation->block();
            }
        });
        // All queues' threads share one name, cut to the system's 15 characters.
        pthread_setname_np(threads_.back().native_handle(), "Kestrum.ImageDe");
    }
}

MediaImageDecodeQueue::~MediaImageDecodeQueue()
{
    std::list<std::shared_ptr<Operation>> abandoned;
    {
        std::lock_guard lock(pool_->mutex);
        pool_->stopping = true;
        abandoned.swap(pool_->pending);
        for (const std::shared_ptr<Operation>& operation : abandoned)
            operation->isQueued = false;
    }
    pool_->available.notify_all();
    for (const std::shared_ptr<Operation>& operation : abandoned)
        operation->abandon();
    for (std::thread& thread : threads_)
        thread.join();
}

std::shared_ptr<MediaImageDecodeQueue::Operation> MediaImageDecodeQueue::makeOperation(std::function<void()> block,
                                                                                       std::function<void()> abandon)
{
    auto operation = std::make_shared<Operation>(std::move(block), std::move(abandon));
    operation->pool = pool_;
    return operation;
}

void MediaImageDecodeQueue::addOperation(const std::shared_ptr<Operation>& operation)
{
    bool added = false;
    {
        std::lock_guard lock(pool_->mutex);
        if (!pool_->stopping) {
            operation->position = pool_->pending.insert(pool_->pending.end(), operation);
            operation->isQueued = true;
            added = true;
        }
    }
    if (added)
        pool_->available.notify_one();
    else
        operation->abandon();
}

void MediaImageDecodeQueue::cancelQueuedOperation(const std::shared_ptr<Operation>& operation)
{
    // Read without the pool's lock: it is set when the operation is made.
    const std::shared_ptr<Pool> pool = operation->pool.lock();
    if (!pool)
        return;
    std::shared_ptr<Operation> removed;
    {
        std::lock_guard lock(pool->mutex);
        if (!operation->isQueued)
            return;
        removed = std::move(*operation->position);
        pool->pending.erase(operation->position);
        operation->isQueued = false;
    }
}

const std::shared_ptr<MediaImageDecodeQueue>& MediaImageDecodeQueue::standard()
{
    static const auto queue = std::make_shared<MediaImageDecodeQueue>(2);
    return queue;
}

const std::shared_ptr<MediaImageDecodeQueue>& MediaImageDecodeQueue::embeddedJPEG()
{
    static const auto queue = std::make_shared<MediaImageDecodeQueue>(4);
    return queue;
}

const std::shared_ptr<MediaImageDecodeQueue>& MediaImageDecodeQueue::thumbnails()
{
    static const auto queue = std::make_shared<MediaImageDecodeQueue>(8);
    return queue;
}

} // namespace kestrum
