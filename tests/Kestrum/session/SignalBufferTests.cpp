#include "Kestrum/session/MediaEndpointSignalBuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace kestrum;
using namespace std::chrono_literals;

namespace {

MediaEndpointChangeSignal signalOf(const QString& name)
{
    return MediaEndpointChangeSignal::cullableRefsMayHaveChanged({CullableRef{"buffer-test", name}});
}

// Waits (a few seconds at most) until the buffer has a waiting consumer.
bool consumerWaits(const MediaEndpointSignalBuffer& buffer)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!buffer.hasWaitingConsumer()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(SignalBuffer, SignalsArrivingDuringThePauseAreDrainedInArrivalOrderAfterTheHeldOne)
{
    MediaEndpointSignalBuffer buffer;
    buffer.enqueue(signalOf("1"));
    const auto first = buffer.next({});
    ASSERT_TRUE(first);
    buffer.enqueue(signalOf("2"));
    buffer.enqueue(signalOf("3"));
    EXPECT_EQ(buffer.drain(*first), (std::vector{signalOf("1"), signalOf("2"), signalOf("3")}));
    EXPECT_EQ(buffer.pendingCount(), 0u);
    // Draining an empty queue gives the held signal alone.
    EXPECT_EQ(buffer.drain(signalOf("4")), std::vector{signalOf("4")});
}

TEST(SignalBuffer, ASignalForAWaitingConsumerGoesStraightToIt)
{
    MediaEndpointSignalBuffer buffer;
    auto waiting = std::async(std::launch::async, [&] { return buffer.next({}); });
    ASSERT_TRUE(consumerWaits(buffer));
    buffer.enqueue(signalOf("1"));
    EXPECT_EQ(waiting.get(), signalOf("1"));
    EXPECT_EQ(buffer.pendingCount(), 0u);
    EXPECT_FALSE(buffer.hasWaitingConsumer());
}

TEST(SignalBuffer, FinishingReleasesTheConsumerAfterTheQueuedSignals)
{
    MediaEndpointSignalBuffer waitingBuffer;
    auto waiting = std::async(std::launch::async, [&] { return waitingBuffer.next({}); });
    ASSERT_TRUE(consumerWaits(waitingBuffer));
    waitingBuffer.finish();
    EXPECT_FALSE(waiting.get());

    MediaEndpointSignalBuffer buffer;
    buffer.enqueue(signalOf("1"));
    buffer.finish();
    buffer.enqueue(signalOf("2")); // still queued after the end
    EXPECT_TRUE(buffer.isFinished());
    EXPECT_EQ(buffer.next({}), signalOf("1"));
    EXPECT_EQ(buffer.next({}), signalOf("2"));
    EXPECT_FALSE(buffer.next({}));
    EXPECT_FALSE(buffer.next({}));
}

TEST(SignalBuffer, CancellingReleasesTheWaiterAndKeepsTheQueue)
{
    MediaEndpointSignalBuffer buffer;
    std::stop_source stop;
    auto waiting = std::async(std::launch::async, [&] { return buffer.next(stop.get_token()); });
    ASSERT_TRUE(consumerWaits(buffer));
    stop.request_stop();
    EXPECT_FALSE(waiting.get());
    EXPECT_FALSE(buffer.isFinished());

    // cancelWaiting() releases the consumer the same way.
    auto second = std::async(std::launch::async, [&] { return buffer.next({}); });
    ASSERT_TRUE(consumerWaits(buffer));
    buffer.cancelWaiting();
    EXPECT_FALSE(second.get());

    // An already cancelled task gets nothing although signals are queued.
    buffer.enqueue(signalOf("1"));
    EXPECT_FALSE(buffer.next(stop.get_token()));
    EXPECT_EQ(buffer.pendingCount(), 1u);
    EXPECT_EQ(buffer.next({}), signalOf("1"));
}
