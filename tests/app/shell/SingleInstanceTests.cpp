#include "app/shell/SingleInstance.h"

#include "Kestrum/core/Logging.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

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
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("../../app/vantrel");
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the vantrel program is not built";
    test::TempFolder home;
    const QString shoot = home.filePath("photos/shoot");
    QDir().mkpath(shoot);
    const QString runtime = home.filePath("runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
    environment.insert("QT_LOGGING_RULES", "com.brenvik.Vantrel.ApplicationDelegate.info=true");

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(runtime + "/vantrel.instance"); }, 10000));

    QProcess second;
    second.setProcessEnvironment(environment);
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
