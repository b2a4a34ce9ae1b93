#include "Kestrum/filesystem/FilesystemConnectionStateTracker.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "FilesystemTestSupport.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <thread>

namespace kestrum {
namespace {

using test::ReadingFilesystemEndpoint;

using test::rootUnavailable;

TEST(FilesystemEndpointConnection, aSourceIsDisconnectedAfterThreeFailedProbesInARow)
{
    FilesystemConnectionStateTracker tracker;
    const FilesystemConnectionProbeFailure failure{"/media/card", "generic", 2, "No such file or directory"};
    struct Step {
        bool fails;
        MediaEndpointConnectionState expected;
        int count;
    } steps[] = {
        {true, MediaEndpointConnectionState::connected(), 1},
        {true, MediaEndpointConnectionState::connected(), 2},
        {true, rootUnavailable, 3},
        {true, rootUnavailable, 4},
        {false, MediaEndpointConnectionState::connected(), 0},
        {true, MediaEndpointConnectionState::connected(), 1},
        {false, MediaEndpointConnectionState::connected(), 0},
    };
    EXPECT_EQ(tracker.state(), MediaEndpointConnectionState::connected());
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        EXPECT_EQ(tracker.record(step.fails ? std::optional(failure) : std::nullopt), step.expected);
        EXPECT_EQ(tracker.consecutiveFailureCount(), step.count);
    }
}

QStringList connectionLogLines;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

// Whatever the environment's rules say, the endpoint's info lines are on.
void enableEndpointInfo(QLoggingCategory* category)
{
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "com.brenvik.kestrumv2.MediaEndpoint") == 0)
        category->setEnabled(QtInfoMsg, true);
}

void collectConnectionLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    connectionLogLines.append(message);
}

TEST(FilesystemEndpointConnection, onlyTheFirstAndThirdFailureAndTheRecoveryAreLogged)
{
    previousFilter = QLoggingCategory::installFilter(enableEndpointInfo);
    connectionLogLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectConnectionLog);
    FilesystemConnectionStateTracker tracker;
    const FilesystemConnectionProbeFailure failure{"/media/card", "generic", 2, "No such file or directory"};
    for (int i = 0; i < 4; ++i)
        tracker.record(failure);
    tracker.record(std::nullopt);
    tracker.record(std::nullopt);
    qInstallMessageHandler(previous);
    QLoggingCategory::installFilter(previousFilter);
    EXPECT_EQ(connectionLogLines,
              (QStringList{"Filesystem connection probe failed: root='/media/card' attempt=1/3 domain='generic' code=2 "
                           "message='No such file or directory'",
                           "Filesystem connection probe failed: root='/media/card' attempt=3/3 domain='generic' code=2 "
                           "message='No such file or directory'",
                           "Filesystem connection probe recovered after 4 failure(s): root='/media/card'"}));
}

TEST(FilesystemEndpointConnection, probesStopAtTheFirstUnreadableRoot)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/B");
    ReadingFilesystemEndpoint none({}, false);
    EXPECT_EQ(none.probeRoots(), std::nullopt);
    EXPECT_EQ(none.loadConnectionState({}), MediaEndpointConnectionState::connected());

    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path() + "/A"), test::directRoot(dir.path() + "/B")},
                                       false);
    const auto failure = endpoint.probeRoots();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->root, dir.path() + "/A");
    EXPECT_EQ(failure->errorCode, ENOENT);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(endpoint.loadConnectionState({}), MediaEndpointConnectionState::connected());
    const ReadingFilesystemEndpoint copy(endpoint);
    EXPECT_EQ(ReadingFilesystemEndpoint(copy).loadConnectionState({}), rootUnavailable) << "copies count together";
    QDir().mkpath(dir.path() + "/A");
    EXPECT_EQ(endpoint.loadConnectionState({}), MediaEndpointConnectionState::connected());
}

TEST(FilesystemEndpointConnection, aStreamDeliversChangesOnlyAndEndsWithItsReceiver)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/card";
    QDir().mkpath(root);
    ReadingFilesystemEndpoint endpoint({test::directRoot(root)}, false);
    endpoint.connectionStateTracker()->record(FilesystemConnectionProbeFailure{root, "generic", 2, "gone"});
    endpoint.connectionStateTracker()->record(FilesystemConnectionProbeFailure{root, "generic", 2, "gone"});
    endpoint.connectionStateTracker()->record(FilesystemConnectionProbeFailure{root, "generic", 2, "gone"});
    ChannelReceiver<MediaEndpointConnectionState> changes = endpoint.connectionChanges();
    // The root is readable: the first probe reconnects.
    std::stop_source timeout;
    std::jthread limit([&](std::stop_token stop) {
        for (int i = 0; i < 60 && !stop.stop_requested(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        timeout.request_stop();
    });
    EXPECT_EQ(changes.next(timeout.get_token()), MediaEndpointConnectionState::connected());
    changes.cancel();
}

TEST(FilesystemEndpointConnection, aStreamEndsAtOnceWhenTheEndpointThatStartedItGoes)
{
    QTemporaryDir dir;
    std::optional<ReadingFilesystemEndpoint> endpoint(std::in_place,
                                                      FilesystemEndpoint::Roots{test::directRoot(dir.path())}, false);
    ChannelReceiver<MediaEndpointConnectionState> changes = endpoint->connectionChanges();
    std::optional<ChannelReceiver<MediaEndpointConnectionState>> fromCopy;
    {
        // A copy's stream belongs to the copy.
        ReadingFilesystemEndpoint copy(*endpoint);
        fromCopy = copy.connectionChanges();
    }
    // The root stays readable: a stream still running would send nothing
    // before the time limit.
    std::stop_source timeout;
    std::jthread limit([&](std::stop_token stop) {
        for (int i = 0; i < 30 && !stop.stop_requested(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        timeout.request_stop();
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(fromCopy->next(timeout.get_token()), std::nullopt);
    endpoint.reset();
    EXPECT_EQ(changes.next(timeout.get_token()), std::nullopt);
    EXPECT_LT(timer.elapsed(), 1500) << "both pollers were stopped and their channels finished at once";
}

TEST(FilesystemEndpointConnection, thePollingLoopEndsAtOnceWhenStoppedAndFinishesItsChannel)
{
    QTemporaryDir dir;
    const ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    auto [sender, receiver] = makeChannel<MediaEndpointConnectionState>(ChannelBuffering::unbounded());
    std::stop_source stop;
    QElapsedTimer timer;
    timer.start();
    std::jthread loop([&] {
        FilesystemEndpoint::connectionPollingLoop(endpoint.rootUrls(), endpoint.connectionStateTracker(), sender,
                                                  stop.get_token());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop.request_stop();
    loop.join();
    EXPECT_LT(timer.elapsed(), 1500) << "a sleep in progress ends with the stop";
    EXPECT_EQ(receiver.next(std::stop_token{}), std::nullopt) << "no change was sent, and the channel is finished";
}

} // namespace
} // namespace kestrum
