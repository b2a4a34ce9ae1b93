#include "Kestrum/renditions/MediaImageDecodeQueue.h"

namespace kestrum {

MediaImageDecodeQueue::MediaImageDecodeQueue(int width)
{
    for (int i = 0; i < width; ++i) {
        threads_.emplace_back([this] {
            while (true) {
                std::function<void()> work;
                {
                    std::unique_lock lock(mutex_);
                    available_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
                    if (pending_.empty())
                        return;
                    work = std::move(pending_.front());
                    pending_.pop_front();
                }
                work();
            }
        });
    }
}

MediaImageDecodeQueue::~MediaImageDecodeQueue()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.clear();
    }
    available_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void MediaImageDecodeQueue::enqueue(std::function<void()> work)
{
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
    }
    available_.notify_one();
}

const std::shared_ptr<MediaImageDecodeQueue>& MediaImageDecodeQueue::sharedNarrow()
{
    static const auto queue = std::make_shared<MediaImageDecodeQueue>(2);
    return queue;
}

const std::shared_ptr<MediaImageDecodeQueue>& MediaImageDecodeQueue::sharedMedium()
{
    static const auto queue = std::make_shared<MediaImageDecodeQueue>(4);
    return queue;
}

const std::shared_ptr<MediaImageDecodeQueue>& MediaImageDecodeQueue::sharedWide()
{
    static const auto queue = std::make_shared<MediaImageDecodeQueue>(8);
    return queue;
}

} // namespace kestrum
