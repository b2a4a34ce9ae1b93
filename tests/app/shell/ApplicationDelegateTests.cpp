#include "app/shell/ApplicationDelegate.h"

#include "app/shell/AppPresentationState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;

namespace {

// A delegate over a fixture's state with recorded desktop calls.
struct DelegateHarness {
    DelegateHarness()
    {
        ApplicationDelegate::Hooks hooks;
        hooks.bringMainWindowToFront = [this] {
            ++broughtToFront;
            return true;
        };
        hooks.activateApplication = [this] { ++activations; };
        hooks.isIncludeSubfoldersKeyHeld = [this] { return altHeld; };
        hooks.showIngest = [this] { ++ingestShown; };
        delegate = std::make_unique<ApplicationDelegate>(std::move(hooks));
    }

    void attachState() { delegate->setSharedAppState(&fixture.state()); }
    // The state restores its tabs (there is no saved session) and tells the
    // delegate, as the root view does.
    void completeTabRestoration()
    {
        fixture.state().restoreTabsAtLaunch([this] { delegate->tabRestorationCompleted(); });
    }
    std::vector<test::RecordingSourceSessionCoordinator::Opening>& openings()
    {
        return fixture.sourceSessions->openings;
    }
    bool waitForOpenings(std::size_t count)
    {
        return QTest::qWaitFor([&] { return openings().size() >= count; }, 5000);
    }

    AppStateFixture fixture;
    std::unique_ptr<ApplicationDelegate> delegate;
    int broughtToFront = 0;
    int activations = 0;
    int ingestShown = 0;
    bool altHeld = false;
};

QString folderOf(const MediaSourceSelection& selection)
{
    return std::get<MediaSourceSelection::Filesystem>(selection.source).folderURL.toLocalFile();
}

} // namespace

TEST(ApplicationDelegate, FoldersWaitForTheStateAndTabRestorationThenOpenInOrder)
{
    test::TempFolder root;
    const QString photo = root.write("shoot/IMG_0001.JPG", "x");
    const QString shoot = root.filePath("shoot");
    const QString other = root.filePath("other");
    QDir().mkpath(other);
    DelegateHarness harness;
    harness.fixture.state();

    harness.delegate->openDocuments({photo, QUrl::fromLocalFile(other).toString(), root.filePath("missing")});
    EXPECT_TRUE(harness.delegate->isMainWindowRequested());
    harness.attachState();
    harness.delegate->applicationDidFinishLaunching();
    QTest::qWait(50);
    EXPECT_TRUE(harness.openings().empty()) << "nothing opens before the tabs are restored";
    EXPECT_EQ(harness.delegate->pendingFolderOpens().size(), 3u);
    harness.delegate->tabRestorationCompleted();
    QTest::qWait(50);
    EXPECT_TRUE(harness.openings().empty()) << "the state's own record of the restoration decides";

    harness.completeTabRestoration();
    ASSERT_TRUE(harness.waitForOpenings(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.delegate->isDrainingFolderOpens(); }, 5000));

    ASSERT_EQ(harness.openings().size(), 2u) << "the missing path is dropped silently";
    const auto& first = harness.openings()[0];
    EXPECT_TRUE(first.inNewTab);
    EXPECT_EQ(folderOf(first.selection), shoot);
    EXPECT_EQ(first.selection.id, "filesystem:" + shoot + ":recursive=false");
    EXPECT_EQ(first.selection.title, "shoot");
    EXPECT_EQ(folderOf(harness.openings()[1].selection), other);
    EXPECT_TRUE(harness.delegate->pendingFolderOpens().empty());
    EXPECT_EQ(harness.broughtToFront, 1);
}

TEST(ApplicationDelegate, AltHeldIncludesSubfoldersAndARequestDuringADrainJoinsIt)
{
    test::TempFolder root;
    const QString first = root.filePath("first");
    const QString second = root.filePath("second");
    QDir().mkpath(first);
    QDir().mkpath(second);
    DelegateHarness harness;
    harness.fixture.sourceSessions->holdsOpenings = true;
    harness.attachState();
    harness.completeTabRestoration();

    harness.altHeld = true;
    harness.delegate->openDocuments({first});
    ASSERT_TRUE(harness.waitForOpenings(1));
    EXPECT_TRUE(harness.openings()[0].selection.id.endsWith(":recursive=true"));

    harness.altHeld = false;
    harness.delegate->openDocuments({second});
    EXPECT_TRUE(harness.delegate->isDrainingFolderOpens());
    QTest::qWait(50);
    EXPECT_EQ(harness.openings().size(), 1u) << "the second waits for the first opening";

    harness.openings()[0].done(nullptr);
    ASSERT_TRUE(harness.waitForOpenings(2));
    EXPECT_EQ(folderOf(harness.openings()[1].selection), second);
    EXPECT_TRUE(harness.openings()[1].selection.id.endsWith(":recursive=false"));
    harness.openings()[1].done(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.delegate->isDrainingFolderOpens(); }, 5000));
    EXPECT_EQ(harness.broughtToFront, 1);
}

TEST(ApplicationDelegate, ServicesAcceptOnlyExistingFolders)
{
    test::TempFolder root;
    const QString photo = root.write("x/y/IMG_0001.JPG", "x");
    const QString folder = root.filePath("x/y");
    DelegateHarness harness;

    EXPECT_EQ(harness.delegate->openFoldersInVantrel({QUrl::fromLocalFile(photo)}),
              "Select one or more folders to open in Vantrel.");
    EXPECT_TRUE(harness.delegate->pendingFolderOpens().empty());
    EXPECT_FALSE(harness.delegate->isMainWindowRequested());
    EXPECT_EQ(harness.delegate->addFoldersToIngest({QUrl::fromLocalFile(photo)}),
              "Select one or more folders to add to Ingest.");

    // Without a state the ingest folders wait, one per path.
    EXPECT_EQ(harness.delegate->addFoldersToIngest({QUrl::fromLocalFile(folder)}), std::nullopt);
    EXPECT_EQ(harness.delegate->addFoldersToIngest({QUrl::fromLocalFile(root.filePath("x/./y"))}), std::nullopt);
    EXPECT_EQ(harness.delegate->pendingIngestFolders().size(), 1);

    harness.attachState();
    harness.delegate->applicationDidFinishLaunching();
    EXPECT_TRUE(harness.delegate->pendingIngestFolders().isEmpty());
    const auto& request = harness.fixture.state().presentationState().ingestSourcesRequest();
    ASSERT_TRUE(request.has_value());
    ASSERT_EQ(request->sources.size(), 1u);
    EXPECT_EQ(request->sources[0]->url().toLocalFile(), folder);
    EXPECT_EQ(harness.ingestShown, 1);
    EXPECT_EQ(harness.activations, 1);
}

TEST(ApplicationDelegate, UniqueFoldersByPathKeepsTheFirstFormReceived)
{
    const QList<QUrl> urls{QUrl::fromLocalFile("/x/./y"), QUrl::fromLocalFile("/x/y"), QUrl::fromLocalFile("/x/z/"),
                           QUrl::fromLocalFile("/x/z")};
    EXPECT_EQ(ApplicationDelegate::uniqueFoldersByPath(urls),
              (QList<QUrl>{QUrl::fromLocalFile("/x/./y"), QUrl::fromLocalFile("/x/z/")}));
}

TEST(ApplicationDelegate, QuitAsksAboutPendingBinAssignmentsWithDiscardAndQuit)
{
    DelegateHarness harness;
    std::optional<bool> answer;
    harness.delegate->applicationShouldTerminate([&](bool mayQuit) { answer = mayQuit; });
    EXPECT_EQ(answer, true) << "without a state the application quits";

    harness.attachState();
    answer.reset();
    harness.delegate->applicationShouldTerminate([&](bool mayQuit) { answer = mayQuit; });
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(harness.fixture.alerts->requests.empty()) << "nothing pending: no question";
}
