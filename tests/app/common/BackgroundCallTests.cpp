#include "app/common/BackgroundCall.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

using namespace vantrel;

TEST(BackgroundCall, RunsOffTheGuiThreadAndDeliversOnIt)
{
    QObject receiver;
    std::stop_source stop;
    std::atomic<QThread*> workThread{nullptr};
    QThread* deliveryThread = nullptr;
    std::optional<int> result;
    runInBackground(
        &receiver, stop.get_token(),
        [&](std::stop_token) {
            workThread = QThread::currentThread();
            return 42;
        },
        [&](int value) {
            deliveryThread = QThread::currentThread();
            result = value;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, 42);
    EXPECT_NE(workThread.load(), QThread::currentThread());
    EXPECT_EQ(deliveryThread, QThread::currentThread());
}

TEST(BackgroundCall, FailuresArriveOnTheGuiThread)
{
    QObject receiver;
    std::stop_source stop;
    QString message;
    bool done = false;
    runInBackground(
        &receiver, stop.get_token(), [](std::stop_token) -> int { throw std::runtime_error("disk gone"); },
        [&](int) { done = true; },
        [&](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                message = QString::fromUtf8(error.what());
            }
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }, 5000));
    EXPECT_EQ(message, "disk gone");
    EXPECT_FALSE(done);
}

TEST(BackgroundCall, DropsResultsAfterStopOrOnceTheReceiverIsGone)
{
    for (const bool destroysReceiver : {false, true}) {
        SCOPED_TRACE(destroysReceiver);
        auto receiver = std::make_unique<QObject>();
        std::stop_source stop;
        std::atomic<bool> release{false};
        std::atomic<bool> finished{false};
        bool delivered = false;
        runInBackground(
            receiver.get(), stop.get_token(),
            [&](std::stop_token) {
                while (!release)
                    QThread::msleep(1);
                finished = true;
            },
            [&] { delivered = true; });
        if (destroysReceiver)
            receiver.reset();
        else
            stop.request_stop();
        release = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.load(); }, 5000));
        QTest::qWait(50);
        QCoreApplication::processEvents();
        EXPECT_FALSE(delivered);
    }
}
