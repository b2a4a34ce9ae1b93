#include "Kestrum/renditionservice/ImageRenditionReadGates.h"

#include "ImageEndpointScript.h"

#include <gtest/gtest.h>

#include <QString>

#include <list>

using namespace kestrum;
using kestrum::test::eventually;

namespace {

using Priority = ImageRenditionRequestPriority;

// Callers of one gate on threads of their own, each with a stop source the
// test can trigger; records who was admitted or refused, in order.
class GateCallers {
public:
    using Acquire = std::function<bool(Priority, const std::stop_token&)>;

    explicit GateCallers(Acquire acquire) : acquire_(std::move(acquire)) {}
    ~GateCallers()
    {
        for (auto& caller : callers_)
            caller.stop.request_stop();
    }

    // Starts a caller and returns once `isQueued` holds (it has been queued,
    // so arrival order is the order of the calls).
    void start(const QString& name, Priority priority, const std::function<bool()>& isQueued)
    {
        auto& caller = callers_.emplace_back();
        caller.name = name;
        caller.thread = std::jthread([this, name, priority, stop = caller.stop.get_token()] {
            const bool admitted = acquire_(priority, stop);
            std::lock_guard lock(mutex_);
            outcomes_.push_back(name + (admitted ? "+" : "-"));
            changed_.notify_all();
        });
        EXPECT_TRUE(eventually(isQueued)) << qPrintable(name);
    }
    void cancel(const QString& name)
    {
        for (auto& caller : callers_) {
            if (caller.name == name)
                caller.stop.request_stop();
        }
    }
    // Waits until `count` callers have had their answer.
    std::vector<QString> waitForOutcomes(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kestrum::test::renditionWaitLimit, [&] { return outcomes_.size() >= count; });
        return outcomes_;
    }
    std::vector<QString> outcomes()
    {
        std::lock_guard lock(mutex_);
        return outcomes_;
    }

private:
    struct Caller {
        QString name;
        std::stop_source stop;
        std::jthread thread;
    };
    Acquire acquire_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<QString> outcomes_;
    std::list<Caller> callers_; // declared last: joined before the rest goes
};

class ImageRenditionReadGatesTest : public testing::Test {
protected:
    std::mutex serviceMutex;
    ImageRenditionReadGates gates{serviceMutex};
};

} // namespace

TEST_F(ImageRenditionReadGatesTest, AdmitsTheHighestPriorityFirstThenTheEarliest)
{
    gates.setLocalThumbnailReadConcurrency(1);
    ASSERT_TRUE(gates.acquireLocalThumbnailRead(Priority::interactive, {}));
    GateCallers callers([&](Priority priority, const std::stop_token& stop) {
        return gates.acquireLocalThumbnailRead(priority, stop);
    });
    const struct {
        const char* name;
        Priority priority;
    } arrivals[] = {{"A", Priority::background},
                    {"B", Priority::critical},
                    {"C", Priority::interactive},
                    {"D", Priority::critical}};
    std::size_t queued = 0;
    for (const auto& arrival : arrivals) {
        ++queued;
        callers.start(arrival.name, arrival.priority,
                      [&, queued] { return gates.counts().localThumbnailWaiting == queued; });
    }
    for (std::size_t admitted = 1; admitted <= 4; ++admitted) {
        gates.releaseLocalThumbnailRead();
        callers.waitForOutcomes(admitted);
        EXPECT_EQ(gates.counts().localThumbnailRunning, 1);
    }
    EXPECT_EQ(callers.outcomes(), (std::vector<QString>{"B+", "D+", "C+", "A+"}));
}

TEST_F(ImageRenditionReadGatesTest, WidthsBelowTwoBecomeOneAndChangesApplyToWaitersOnly)
{
    for (const qint64 width : {0, -5, 1}) {
        SCOPED_TRACE(width);
        gates.setLocalThumbnailReadConcurrency(width);
        gates.setNetworkThumbnailReadConcurrency(width);
        EXPECT_EQ(gates.counts().localThumbnailReadConcurrency, 1);
        EXPECT_EQ(gates.counts().networkThumbnailReadConcurrency, 1);
    }

    gates.setLocalThumbnailReadConcurrency(4);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(gates.acquireLocalThumbnailRead(Priority::interactive, {}));
    GateCallers callers([&](Priority priority, const std::stop_token& stop) {
        return gates.acquireLocalThumbnailRead(priority, stop);
    });
    for (std::size_t queued = 1; queued <= 3; ++queued) {
        callers.start(QString::number(queued), Priority::interactive,
                      [&, queued] { return gates.counts().localThumbnailWaiting == queued; });
    }

    // Wider: the two earliest waiters go at once (their threads may record it in either order).
    gates.setLocalThumbnailReadConcurrency(6);
    auto admitted = callers.waitForOutcomes(2);
    std::sort(admitted.begin(), admitted.end());
    EXPECT_EQ(admitted, (std::vector<QString>{"1+", "2+"}));
    EXPECT_EQ(gates.counts().localThumbnailRunning, 6);
    EXPECT_EQ(gates.counts().localThumbnailWaiting, 1u);

    // Narrower: nobody is interrupted, and nobody goes until fewer than two run.
    gates.setLocalThumbnailReadConcurrency(2);
    for (int running = 5; running >= 2; --running) {
        gates.releaseLocalThumbnailRead();
        EXPECT_EQ(gates.counts().localThumbnailRunning, running);
        EXPECT_EQ(gates.counts().localThumbnailWaiting, 1u);
    }
    gates.releaseLocalThumbnailRead();
    EXPECT_EQ(callers.waitForOutcomes(3).back(), "3+");
    EXPECT_EQ(gates.counts().localThumbnailRunning, 2);
}

TEST_F(ImageRenditionReadGatesTest, ACancelledWaiterIsRefusedOnceAndLeavesTheQueue)
{
    gates.setLocalThumbnailReadConcurrency(1);
    ASSERT_TRUE(gates.acquireLocalThumbnailRead(Priority::background, {}));
    GateCallers callers([&](Priority priority, const std::stop_token& stop) {
        return gates.acquireLocalThumbnailRead(priority, stop);
    });
    callers.start("first", Priority::critical, [&] { return gates.counts().localThumbnailWaiting == 1; });
    callers.start("second", Priority::background, [&] { return gates.counts().localThumbnailWaiting == 2; });

    callers.cancel("first");
    EXPECT_EQ(callers.waitForOutcomes(1), (std::vector<QString>{"first-"}));
    EXPECT_EQ(gates.counts().localThumbnailWaiting, 1u);
    EXPECT_EQ(gates.counts().localThumbnailRunning, 1); // a refusal takes no permit

    gates.releaseLocalThumbnailRead();
    EXPECT_EQ(callers.waitForOutcomes(2), (std::vector<QString>{"first-", "second+"}));
    // A cancellation after admission finds nobody to refuse.
    callers.cancel("second");
    callers.cancel("first");
    EXPECT_EQ(callers.outcomes().size(), 2u);
    EXPECT_EQ(gates.counts().localThumbnailRunning, 1);

    // A caller cancelled before asking is refused even with room, and not counted.
    gates.releaseLocalThumbnailRead();
    std::stop_source cancelled;
    cancelled.request_stop();
    EXPECT_FALSE(gates.acquireLocalThumbnailRead(Priority::critical, cancelled.get_token()));
    EXPECT_FALSE(gates.acquireCameraRead(MediaEndpointID{"cam"}, Priority::critical, cancelled.get_token()));
    EXPECT_FALSE(gates.acquireNetworkRead(NetworkImageReadKind::thumbnail, Priority::critical, cancelled.get_token()));
    const auto counts = gates.counts();
    EXPECT_EQ(counts.localThumbnailRunning, 0);
    EXPECT_EQ(counts.camerasReading, 0u);
    EXPECT_EQ(counts.networkThumbnailRunning, 0);
}

TEST_F(ImageRenditionReadGatesTest, RacingCancellationsAndReleasesResumeEveryWaiterExactlyOnce)
{
    gates.setLocalThumbnailReadConcurrency(2);
    constexpr int callerCount = 40;
    std::atomic<int> admitted = 0;
    std::atomic<int> refused = 0;
    {
        std::vector<std::stop_source> stops(callerCount);
        std::vector<std::jthread> threads;
        for (int i = 0; i < callerCount; ++i) {
            threads.emplace_back([&, i, stop = stops[std::size_t(i)].get_token()] {
                if (gates.acquireLocalThumbnailRead(Priority(i % 3), stop)) {
                    ++admitted;
                    gates.releaseLocalThumbnailRead();
                } else {
                    ++refused;
                }
            });
        }
        for (int i = 0; i < callerCount; i += 2)
            stops[std::size_t(i)].request_stop();
    }
    EXPECT_EQ(admitted + refused, callerCount);
    const auto counts = gates.counts();
    EXPECT_EQ(counts.localThumbnailRunning, 0);
    EXPECT_EQ(counts.localThumbnailWaiting, 0u);
}

TEST_F(ImageRenditionReadGatesTest, NetworkPoolsAreCountedApartAndAFullPoolBlocksNoOther)
{
    gates.setNetworkThumbnailReadConcurrency(1);
    ASSERT_TRUE(gates.acquireNetworkRead(NetworkImageReadKind::thumbnail, Priority::interactive, {}));
    for (int i = 0; i < ImageRenditionReadGates::networkNonThumbnailReadConcurrency; ++i)
        ASSERT_TRUE(gates.acquireNetworkRead(NetworkImageReadKind::nonThumbnail, Priority::interactive, {}));

    GateCallers thumbnails([&](Priority priority, const std::stop_token& stop) {
        return gates.acquireNetworkRead(NetworkImageReadKind::thumbnail, priority, stop);
    });
    GateCallers others([&](Priority priority, const std::stop_token& stop) {
        return gates.acquireNetworkRead(NetworkImageReadKind::nonThumbnail, priority, stop);
    });
    thumbnails.start("thumbnail", Priority::critical, [&] { return gates.counts().networkWaiting == 1; });
    others.start("display", Priority::background, [&] { return gates.counts().networkWaiting == 2; });

    gates.releaseNetworkRead(NetworkImageReadKind::nonThumbnail);
    EXPECT_EQ(others.waitForOutcomes(1), (std::vector<QString>{"display+"}));
    EXPECT_TRUE(thumbnails.outcomes().empty());
    auto counts = gates.counts();
    EXPECT_EQ(counts.networkNonThumbnailRunning, 3);
    EXPECT_EQ(counts.networkThumbnailRunning, 1);

    // Raising the thumbnail width admits the thumbnail waiter at once.
    gates.setNetworkThumbnailReadConcurrency(2);
    EXPECT_EQ(thumbnails.waitForOutcomes(1), (std::vector<QString>{"thumbnail+"}));
    EXPECT_EQ(gates.counts().networkThumbnailRunning, 2);
}

TEST_F(ImageRenditionReadGatesTest, EachCameraReadsOneAtATimeAndHandsItsPermitOn)
{
    const MediaEndpointID first{"camera-1"};
    const MediaEndpointID second{"camera-2"};
    ASSERT_TRUE(gates.acquireCameraRead(first, Priority::interactive, {}));
    ASSERT_TRUE(gates.acquireCameraRead(second, Priority::interactive, {}));
    EXPECT_EQ(gates.counts().camerasReading, 2u);

    GateCallers callers(
        [&](Priority priority, const std::stop_token& stop) { return gates.acquireCameraRead(first, priority, stop); });
    callers.start("low", Priority::background, [&] { return gates.counts().cameraWaiting == 1; });
    callers.start("high", Priority::critical, [&] { return gates.counts().cameraWaiting == 2; });

    gates.releaseCameraRead(second); // another camera's release admits nobody here
    EXPECT_EQ(gates.counts().camerasReading, 1u);
    EXPECT_TRUE(callers.outcomes().empty());

    gates.releaseCameraRead(first);
    EXPECT_EQ(callers.waitForOutcomes(1), (std::vector<QString>{"high+"}));
    EXPECT_EQ(gates.counts().camerasReading, 1u);
    gates.releaseCameraRead(first);
    EXPECT_EQ(callers.waitForOutcomes(2), (std::vector<QString>{"high+", "low+"}));
    gates.releaseCameraRead(first);
    EXPECT_EQ(gates.counts().camerasReading, 0u);
    gates.releaseCameraRead(first); // nothing held: nothing happens
    EXPECT_TRUE(gates.acquireCameraRead(first, Priority::background, {}));
}

TEST_F(ImageRenditionReadGatesTest, AReleaseWithNothingRunningKeepsCountsAtZero)
{
    gates.releaseLocalThumbnailRead();
    gates.releaseNetworkRead(NetworkImageReadKind::thumbnail);
    gates.releaseNetworkRead(NetworkImageReadKind::nonThumbnail);
    const auto counts = gates.counts();
    EXPECT_EQ(counts.localThumbnailRunning, 0);
    EXPECT_EQ(counts.networkThumbnailRunning, 0);
    EXPECT_EQ(counts.networkNonThumbnailRunning, 0);
    gates.setLocalThumbnailReadConcurrency(1);
    EXPECT_TRUE(gates.acquireLocalThumbnailRead(Priority::background, {}));
}
