#include "app/tabs/SessionStreamPump.h"

#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace vantrel {
namespace {

// A pump over a stream of numbers, recording what reached the GUI thread.
struct PumpedNumbers {
    PumpedNumbers()
    {
        auto channel = kestrum::makeChannel<int>();
        sender = std::move(channel.first);
        sender.setOnTermination([this](kestrum::ChannelTermination how) {
            if (how == kestrum::ChannelTermination::cancelled)
                streamReleased = true;
        });
        pumpSessionStream<int>(
            std::move(channel.second), &receiver, task,
            [this](int value, std::function<void()> done) {
                handled.push_back(value);
                done();
            },
            [this] { ++endings; });
    }

    QObject receiver;
    kestrum::ChannelSender<int> sender;
    TabTaskHandle task = TabTask::make();
    std::vector<int> handled;
    int endings = 0;
    std::atomic<bool> streamReleased = false;
};

TEST(SessionStreamPump, ValuesReachTheGuiThreadAndTheEndIsToldUnlessCancelled)
{
    struct Case {
        const char* name;
        bool cancels;
        int endings;
    };
    const Case cases[] = {{"the stream ends", false, 1}, {"the task is cancelled", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PumpedNumbers pump;
        pump.sender.yield(1);
        pump.sender.yield(2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pump.handled.size() == 2; }, 5000));
        if (c.cancels)
            pump.task->cancel();
        else
            pump.sender.finish();
        QTest::qWait(50);
        EXPECT_EQ(pump.handled, (std::vector<int>{1, 2}));
        EXPECT_EQ(pump.endings, c.endings);
    }
}

// The pump belongs to its task: when the task's last handle goes (its tab
// closed), the pump has stopped and let go of the stream by the time the
// handle is gone, and nothing runs afterwards.
TEST(SessionStreamPump, TheTasksLastHandleStopsAndJoinsThePump)
{
    PumpedNumbers pump;
    pump.sender.yield(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pump.handled.size() == 1; }, 5000));
    pump.task.reset();
    EXPECT_TRUE(pump.streamReleased) << "the pump still waits on the stream";
    pump.sender.yield(2);
    QTest::qWait(50);
    EXPECT_EQ(pump.handled, std::vector<int>{1});
    EXPECT_EQ(pump.endings, 0);
}

} // namespace
} // namespace vantrel
