#include "app/shell/TerminationSignalNotifier.h"

#include "Kestrum/core/Preferences.h"
#include "app/tabs/TabSession.h"
#include "app/tabs/TabSessionCoding.h"
#include "tests/app/shell/ProgramUnderTest.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace vantrel;

namespace {

// The handler installed for `signalNumber` now.
void (*currentHandler(int signalNumber))(int)
{
    struct sigaction action {};
    ::sigaction(signalNumber, nullptr, &action);
    return action.sa_handler;
}

} // namespace

// Each signal raised reaches the event loop with its number; the handlers
// it replaced are back once the notifier is gone, and only one notifier at
// a time holds them.
TEST(TerminationSignalNotifier, TermAndIntArriveOnTheEventLoopAndTheOldHandlersComeBack)
{
    struct Case {
        const char* name;
        int signalNumber;
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto previous = currentHandler(c.signalNumber);
        {
            TerminationSignalNotifier notifier;
            ASSERT_TRUE(notifier.isInstalled());
            TerminationSignalNotifier second;
            EXPECT_FALSE(second.isInstalled());
            QSignalSpy requested(&notifier, &TerminationSignalNotifier::terminationRequested);
            ASSERT_EQ(::raise(c.signalNumber), 0);
            ASSERT_TRUE(requested.wait(5000));
            EXPECT_EQ(requested.count(), 1);
            EXPECT_EQ(requested[0][0].toInt(), c.signalNumber);
        }
        EXPECT_EQ(currentHandler(c.signalNumber), previous);
    }
}

// A logout's SIGTERM ends the program as Quit does: with status 0, the
// tab session in the preferences and the single-instance socket removed.
TEST(TerminationSignalNotifier, TheProgramQuitsInOrderOnSigterm)
{
    const QString program = test::ProgramUnderTest::programPath();
    if (program.isEmpty())
        GTEST_SKIP() << "the vantrel program is not built";
    const test::ProgramUnderTest run;
    const QString shoot = run.homePath("photos/shoot");
    QDir().mkpath(shoot);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(shoot + "/IMG_0001.jpg", "JPEG"));

    // The folder of the tab the session holds, if any.
    const auto savedFolders = [&] {
        QStringList folders;
        const kestrum::Preferences preferences(run.preferencesPath());
        const QByteArray data = preferences.dataValue(TabSession::sessionKey);
        if (data.isEmpty())
            return folders;
        for (const auto& tab : TabSessionPersistence::decodeSavedSession(data).tabs)
            if (const auto* source = std::get_if<TabSessionPersistence::SavedFilesystemSource>(&tab.source.value))
                folders.append(source->folderPath.value_or(source->displayPath));
        return folders;
    };

    QProcess vantrel;
    vantrel.setProcessEnvironment(run.environment());
    vantrel.setProcessChannelMode(QProcess::MergedChannels);
    vantrel.start(program, {shoot});
    ASSERT_TRUE(vantrel.waitForStarted(5000));
    const bool opened =
        QTest::qWaitFor([&] { return QFileInfo::exists(run.socketPath()) && savedFolders().contains(shoot); }, 15000);
    if (!opened) {
        vantrel.kill();
        vantrel.waitForFinished(5000);
        FAIL() << "the folder's tab was never saved: " << vantrel.readAll().toStdString();
    }

    ASSERT_EQ(::kill(pid_t(vantrel.processId()), SIGTERM), 0);
    const bool finished = vantrel.waitForFinished(10000);
    if (!finished)
        vantrel.kill();
    ASSERT_TRUE(finished);
    const QString output = QString::fromUtf8(vantrel.readAll());
    EXPECT_EQ(vantrel.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(vantrel.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(savedFolders(), QStringList{shoot});
    EXPECT_FALSE(QFileInfo::exists(run.socketPath())) << "the socket is left behind";
}
