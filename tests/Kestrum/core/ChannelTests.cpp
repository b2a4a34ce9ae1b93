#include "Kestrum/core/Channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <vector>

using namespace kestrum;

namespace {

std::vector<int> drain(ChannelReceiver<int>& receiver)
{
    std::vector<int> out;
    while (auto v = receiver.tryNext())
        out.push_back(*v);
    return out;
}

} // namespace

TEST(Channel, BufferingPolicies)
{
    struct Case {
        const char* name;
        ChannelBuffering buffering;
        std::vector<int> kept;
        std::vector<ChannelYieldResult> results;
    };
    using R = ChannelYieldResult;
    const Case cases[] = {
        {"unbounded", ChannelBuffering::unbounded(), {1, 2, 3, 4}, {R::enqueued, R::enqueued, R::enqueued, R::enqueued}},
        {"newest 2", ChannelBuffering::bufferingNewest(2), {3, 4}, {R::enqueued, R::enqueued, R::dropped, R::dropped}},
        {"oldest 2", ChannelBuffering::bufferingOldest(2), {1, 2}, {R::enqueued, R::enqueued, R::dropped, R::dropped}},
        {"newest 0", ChannelBuffering::bufferingNewest(0), {}, {R::dropped, R::dropped, R::dropped, R::dropped}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [sender, receiver] = makeChannel<int>(c.buffering);
        std::vector<ChannelYieldResult> results;
        for (int i = 1; i <= 4; ++i)
            results.push_back(sender.yield(i));
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(drain(receiver), c.kept);
    }
}

TEST(Channel, FinishDeliversBufferedValuesThenEnds)
{
    auto [sender, receiver] = makeChannel<int>();
    std::vector<ChannelTermination> terminations;
    sender.setOnTermination([&](ChannelTermination t) { terminations.push_back(t); });
    sender.yield(1);
    sender.yield(2);
    sender.finish();
    sender.finish();
    EXPECT_EQ(sender.yield(3), ChannelYieldResult::terminated);
    EXPECT_EQ(receiver.next(), 1);
    EXPECT_EQ(receiver.next(), 2);
    EXPECT_EQ(receiver.next(), std::nullopt);
    EXPECT_EQ(terminations, std::vector{ChannelTermination::finished});
}

TEST(Channel, ConsumerLeavingCancelsOnce)
{
    std::vector<ChannelTermination> terminations;
    auto [sender, receiver] = makeChannel<int>();
    sender.setOnTermination([&](ChannelTermination t) { terminations.push_back(t); });
    sender.yield(1);
    { auto gone = std::move(receiver); }
    EXPECT_EQ(sender.yield(2), ChannelYieldResult::terminated);
    EXPECT_TRUE(sender.isTerminated());
    sender.finish();
    EXPECT_EQ(terminations, std::vector{ChannelTermination::cancelled});

    // A callback set after the end learns how it ended at once.
    std::optional<ChannelTermination> late;
    sender.setOnTermination([&](ChannelTermination t) { late = t; });
    EXPECT_EQ(late, ChannelTermination::cancelled);
}

TEST(Channel, NextWaitsForProducersAndHonoursStop)
{
    auto [sender, receiver] = makeChannel<int>();
    std::jthread producer([s = sender] {
        for (int i = 0; i < 1000; ++i)
            s.yield(i);
        s.finish();
    });
    long long sum = 0;
    int count = 0;
    while (auto v = receiver.next()) {
        sum += *v;
        ++count;
    }
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(sum, 999LL * 1000 / 2);

    auto [idleSender, idleReceiver] = makeChannel<int>();
    std::stop_source stop;
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop.request_stop();
    });
    EXPECT_EQ(idleReceiver.next(stop.get_token()), std::nullopt);

    std::stop_source already;
    already.request_stop();
    EXPECT_EQ(idleReceiver.next(already.get_token()), std::nullopt);
}

// Producers yielding and finishing while the consumer reads, is stopped and
// leaves, all at once: the termination callback runs exactly once and no
// value arrives twice.
TEST(Channel, ProducersFinishingWhileTheConsumerLeavesEndItOnce)
{
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        auto [sender, receiver] = makeChannel<int>(round % 2 ? ChannelBuffering::bufferingNewest(4)
                                                             : ChannelBuffering::unbounded());
        std::atomic<int> terminations{0};
        sender.setOnTermination([&](ChannelTermination) { ++terminations; });
        std::stop_source stop;
        std::vector<std::jthread> producers;
        for (int p = 0; p < 3; ++p) {
            producers.emplace_back([s = sender, p] {
                for (int i = 0; i < 50; ++i) {
                    if (s.yield(p * 100 + i) == ChannelYieldResult::terminated)
                        return;
                }
                s.finish();
            });
        }
        std::jthread stopper([&stop, round] {
            std::this_thread::sleep_for(std::chrono::microseconds(round % 7 * 20));
            stop.request_stop();
        });
        std::vector<bool> seen(300, false);
        bool repeated = false;
        while (auto value = receiver.next(stop.get_token())) {
            repeated = repeated || seen[std::size_t(*value)];
            seen[std::size_t(*value)] = true;
        }
        receiver.cancel();
        producers.clear();
        EXPECT_FALSE(repeated);
        EXPECT_EQ(terminations.load(), 1);
    }
}

namespace {

// A consumer blocked in next() without a stop token, reading until the end
// of the stream on a thread of its own.
class BlockedReader {
public:
    explicit BlockedReader(ChannelReceiver<int> receiver)
        : thread_([this, receiver = std::move(receiver)]() mutable {
              std::vector<int> values;
              while (auto value = receiver.next())
                  values.push_back(*value);
              done_.set_value(std::move(values));
          })
    {
    }
    BlockedReader(const BlockedReader&) = delete;
    BlockedReader& operator=(const BlockedReader&) = delete;
    // A reader that never ended is left behind rather than joined, so that
    // the failing test does not hang.
    ~BlockedReader()
    {
        if (ended_.valid() && ended_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            thread_.detach();
        else
            thread_.join();
    }

    bool stillWaiting() { return ended_.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout; }
    // The values read once the stream ended; nothing when it does not end.
    std::optional<std::vector<int>> valuesAtEnd()
    {
        if (ended_.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            return std::nullopt;
        return ended_.get();
    }

private:
    std::promise<std::vector<int>> done_;
    std::shared_future<std::vector<int>> ended_ = done_.get_future().share();
    std::thread thread_;
};

} // namespace

TEST(Channel, TheLastSenderGoingAwayEndsTheStream)
{
    auto [sender, receiver] = makeChannel<int>();
    std::vector<ChannelTermination> terminations;
    sender.setOnTermination([&](ChannelTermination t) { terminations.push_back(t); });
    BlockedReader reader(std::move(receiver));
    std::optional<ChannelSender<int>> copy = sender;
    sender.yield(1);
    copy->yield(2);

    {
        auto gone = std::move(sender);
    }
    EXPECT_TRUE(reader.stillWaiting()) << "a remaining copy keeps the channel open";
    EXPECT_FALSE(copy->isTerminated());
    EXPECT_TRUE(terminations.empty());

    copy.reset();
    EXPECT_EQ(reader.valuesAtEnd(), (std::vector<int>{1, 2}));
    EXPECT_EQ(terminations, std::vector{ChannelTermination::finished});
}

// Copies made by a producer thread, moves, and a sender assigned another
// channel's sender: each channel ends exactly when its last sender is gone.
TEST(Channel, CopiesMovesAndAssignmentsKeepTheSenderCount)
{
    auto [first, firstReceiver] = makeChannel<int>();
    auto [second, secondReceiver] = makeChannel<int>();
    std::atomic<int> firstEnds{0};
    first.setOnTermination([&](ChannelTermination) { ++firstEnds; });
    BlockedReader firstReader(std::move(firstReceiver));
    BlockedReader secondReader(std::move(secondReceiver));

    ChannelSender<int> holder = std::move(first);
    EXPECT_TRUE(first.isTerminated()) << "a moved-from sender holds no channel";
    std::vector<std::jthread> producers;
    for (int p = 0; p < 4; ++p)
        producers.emplace_back([s = holder, p] { s.yield(p); });
    producers.clear();
    EXPECT_TRUE(firstReader.stillWaiting()) << "the producers' copies are gone, the holder remains";

    ChannelSender<int> secondCopy = second;
    second = ChannelSender<int>();
    EXPECT_TRUE(secondReader.stillWaiting());

    holder = secondCopy; // the first channel's last sender is replaced
    const std::optional<std::vector<int>> firstValues = firstReader.valuesAtEnd();
    ASSERT_TRUE(firstValues);
    EXPECT_EQ(firstValues->size(), 4u);
    EXPECT_EQ(firstEnds.load(), 1);
    EXPECT_TRUE(secondReader.stillWaiting()) << "two copies of the second sender remain";

    holder.yield(7);
    secondCopy = ChannelSender<int>();
    EXPECT_TRUE(secondReader.stillWaiting());
    holder = ChannelSender<int>();
    EXPECT_EQ(secondReader.valuesAtEnd(), (std::vector<int>{7}));
}

// A consumer that never waits: the readiness callback tells it when to drain,
// for values already buffered, values from another thread and the end.
TEST(Channel, TheReadinessCallbackLetsAConsumerDrainWithoutWaiting)
{
    struct Case {
        const char* name;
        std::vector<int> before; // yielded before the callback is set
        std::vector<int> after;  // yielded by another thread afterwards
        bool finishes;
    };
    const Case cases[] = {
        {"buffered, then finished", {1, 2}, {}, true},
        {"from another thread", {}, {3, 4, 5}, true},
        {"both, still open", {1}, {2}, false},
        {"nothing, finished", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [sender, receiver] = makeChannel<int>();
        for (int value : c.before)
            sender.yield(value);
        std::mutex mutex;
        std::vector<int> received;
        bool ended = false;
        auto* consumer = &receiver;
        receiver.setOnReady([&] {
            std::lock_guard lock(mutex);
            while (auto value = consumer->tryNext())
                received.push_back(*value);
            ended = ended || consumer->atEnd();
        });
        std::thread producer([&, sender = sender] {
            for (int value : c.after)
                sender.yield(value);
            if (c.finishes)
                sender.finish();
        });
        producer.join();
        std::lock_guard lock(mutex);
        std::vector<int> expected = c.before;
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(received, expected);
        EXPECT_EQ(ended, c.finishes);
    }
}

TEST(Channel, ACancelledReceiverIsNoLongerToldOfValues)
{
    auto [sender, receiver] = makeChannel<int>();
    std::atomic<int> calls = 0;
    receiver.setOnReady([&] { ++calls; });
    sender.yield(1);
    receiver.cancel();
    sender.yield(2);
    sender.finish();
    EXPECT_EQ(calls.load(), 1);
}
