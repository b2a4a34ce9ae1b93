#include "app/shell/SingleInstance.h"

#include "Kestrum/core/Logging.h"
#include "tests/app/shell/ProgramUnderTest.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <utility>
#include <vector>

using namespace vantrel;

TEST(SingleInstance, RequestsRoundTripAndOtherDataIsRejected)
{
    const InstanceRequest request{{"/photos/a", "/photos/ä b.jpg"}, {"/media/card"}};
    EXPECT_EQ(InstanceRequest::decoded(request.encoded()), request);
    EXPECT_FALSE(InstanceRequest::decoded("not json").has_value());
    EXPECT_FALSE(InstanceRequest::decoded(R"({"documents": [1]})").has_value());
    EXPECT_EQ(InstanceRequest::decoded("{}"), InstanceRequest{});
}

TEST(SingleInstance, ASecondInstanceHandsItsRequestToTheFirst)
{
    test::TempFolder folder;
    const QString socket = folder.filePath("vantrel.instance");
    SingleInstanceServer first(socket);
    ASSERT_TRUE(first.listen());
    SingleInstanceServer second(socket);
    EXPECT_FALSE(second.listen()) << "the first instance answers";

    QSignalSpy received(&first, &SingleInstanceServer::requestReceived);
    const InstanceRequest request{{"/photos/shoot"}, {"/media/card"}};
    std::future<bool> sent = std::async(std::launch::async, [&] { return sendToRunningInstance(socket, request); });
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received[0][0].value<InstanceRequest>(), request);
    // The sender waits for the connection to close, which happens here.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return sent.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 5000));
    EXPECT_TRUE(sent.get());
}

// Peers that never finish a request are cut off after the idle timeout, and
// while they hold their connections a later start still hands its request
// over.
TEST(SingleInstance, ConnectionsThatNeverFinishARequestAreClosed)
{
    test::TempFolder folder;
    const QString socket = folder.filePath("vantrel.instance");
    SingleInstanceServer server(socket);
    server.setIdleConnectionTimeout(std::chrono::milliseconds(2000));
    ASSERT_TRUE(server.listen());

    struct Case {
        const char* name;
        QByteArray sent;
    };
    const Case cases[] = {
        {"nothing sent", {}},
        {"a partial line", R"({"documents": ["/photos/a"])"},
    };
    // More than the listening backlog holds.
    constexpr int peersPerCase = 30;
    std::vector<std::pair<const Case*, std::unique_ptr<QLocalSocket>>> peers;
    for (const Case& c : cases) {
        for (int index = 0; index < peersPerCase; ++index) {
            auto peer = std::make_unique<QLocalSocket>();
            peer->connectToServer(socket);
            ASSERT_TRUE(peer->waitForConnected(2000)) << c.name;
            peer->write(c.sent);
            peer->flush();
            peers.emplace_back(&c, std::move(peer));
            QCoreApplication::processEvents();
        }
    }

    QSignalSpy received(&server, &SingleInstanceServer::requestReceived);
    const InstanceRequest request{{"/photos/shoot"}, {}};
    std::future<bool> sent = std::async(std::launch::async, [&] { return sendToRunningInstance(socket, request); });
    ASSERT_TRUE(received.wait(1500));
    EXPECT_EQ(received[0][0].value<InstanceRequest>(), request);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return sent.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 1500));
    EXPECT_TRUE(sent.get());

    const auto openPeers = [&](const Case& c) {
        return std::count_if(peers.begin(), peers.end(), [&](const auto& peer) {
            return peer.first == &c && peer.second->state() == QLocalSocket::ConnectedState;
        });
    };
    for (const Case& c : cases)
        EXPECT_EQ(openPeers(c), peersPerCase) << c.name << ": closed before their time";
    EXPECT_TRUE(QTest::qWaitFor([&] { return openPeers(cases[0]) + openPeers(cases[1]) == 0; }, 5000));
    for (const Case& c : cases)
        EXPECT_EQ(openPeers(c), 0) << c.name << ": still open after the idle timeout";
    EXPECT_EQ(received.count(), 1) << "a partial request is never taken for one";
}

TEST(SingleInstance, ASocketLeftBehindIsTakenOver)
{
    test::TempFolder folder;
    const QString socket = folder.filePath("vantrel.instance");
    EXPECT_FALSE(sendToRunningInstance(socket, {}, 200));
    {
        QFile stale(socket);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstanceServer server(socket);
    EXPECT_TRUE(server.listen());
}

TEST(SingleInstance, TheProgramStartedTwiceOpensTheSecondStartsFolderInTheFirst)
{
    const QString program = test::ProgramUnderTest::programPath();
    if (program.isEmpty())
        GTEST_SKIP() << "the vantrel program is not built";
    const test::ProgramUnderTest run;
    const QString shoot = run.homePath("photos/shoot");
    QDir().mkpath(shoot);

    QProcess first;
    first.setProcessEnvironment(run.environment());
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(run.socketPath()); }, 10000));

    QProcess second;
    second.setProcessEnvironment(run.environment());
    second.start(program, {shoot});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);

    const QString expected = "Opening folder " + kestrum::log::privateValue(shoot) + " in a new tab";
    QString output;
    const bool opened = QTest::qWaitFor(
        [&] {
            output += QString::fromUtf8(first.readAll());
            return output.contains(expected);
        },
        10000);
    first.terminate();
    first.waitForFinished(5000);
    if (first.state() != QProcess::NotRunning)
        first.kill();
    EXPECT_TRUE(opened) << output.toStdString();
}
