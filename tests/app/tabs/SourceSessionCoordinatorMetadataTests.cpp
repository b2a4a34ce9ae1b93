#include "Kestrum/session/MediaSession.h"
#include "app/tabs/FolderMetadataLoadingPolicy.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/SourceSessionFixture.h"

#include <QFile>
#include <QSignalSpy>

using namespace vantrel;
using vantrel::test::shownItemCount;
using vantrel::test::SourceSessionFixture;

// The stored policy, the volume kind and the three switches decide whether a
// folder loads XMP only.
TEST(FolderMetadataLoadingPolicy, DecidesXMPOnlyByPolicyAndVolume)
{
    struct Case {
        const char* mode; // nullptr: absent
        FolderVolumeKind volume;
        std::optional<bool> network;
        std::optional<bool> removable;
        std::optional<bool> local;
        bool xmpOnly;
    };
    const Case cases[] = {
        {nullptr, FolderVolumeKind::network, {}, {}, {}, false},
        {"fullMetadata", FolderVolumeKind::network, {}, {}, {}, false},
        {"something else", FolderVolumeKind::removable, {}, {}, {}, false},
        {"xmpOnly", FolderVolumeKind::local, {}, {}, {}, true},
        {"automatic", FolderVolumeKind::network, {}, {}, {}, true},
        {"automatic", FolderVolumeKind::network, false, {}, {}, false},
        {"automatic", FolderVolumeKind::removable, {}, {}, {}, true},
        {"automatic", FolderVolumeKind::removable, {}, false, {}, false},
        {"automatic", FolderVolumeKind::local, {}, {}, {}, false},
        {"automatic", FolderVolumeKind::local, {}, {}, true, true},
    };
    vantrel::test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode ? c.mode : "absent") + " " + kestrum::toString(c.volume).toStdString());
        QFile::remove(folder.filePath("preferences.json"));
        kestrum::Preferences preferences(folder.filePath("preferences.json"));
        if (c.mode)
            preferences.setValue(QStringLiteral("metadata.folderLoadingMode"), QString::fromUtf8(c.mode));
        if (c.network)
            preferences.setValue(QStringLiteral("metadata.xmpOnly.networkVolumes"), *c.network);
        if (c.removable)
            preferences.setValue(QStringLiteral("metadata.xmpOnly.removableVolumes"), *c.removable);
        if (c.local)
            preferences.setValue(QStringLiteral("metadata.xmpOnly.localFolders"), *c.local);
        EXPECT_EQ(folderLoadsXMPOnlyMetadata(preferences, c.volume), c.xmpOnly);
    }
    EXPECT_EQ(folderVolumeKind(folder.path()), FolderVolumeKind::local) << "the test folder lies on a local disk";
}

// The first progress title of a folder follows the policy; the progress line
// is gone when the load has finished, and the items carry their details.
TEST(SourceSessionMetadata, TheProgressTitleFollowsTheFolderPolicy)
{
    struct Case {
        const char* mode;
        QString title;
    };
    const Case cases[] = {{"fullMetadata", QStringLiteral("Loading metadata")},
                          {"xmpOnly", QStringLiteral("Loading XMP metadata")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SourceSessionFixture f;
        f.preferences->setValue(QStringLiteral("metadata.folderLoadingMode"), QString::fromUtf8(c.mode));
        const auto tab = f.tabManager.currentTab();
        QStringList titles;
        QObject::connect(tab.get(), &TabContext::hydrationProgressChanged, [&] {
            if (tab->hydrationProgress() && (titles.isEmpty() || titles.back() != tab->hydrationProgress()->title))
                titles.push_back(tab->hydrationProgress()->title);
        });
        ASSERT_TRUE(f.open(f.folder("Shoot", {"a.jpg", "b.jpg"})));
        ASSERT_FALSE(titles.isEmpty());
        EXPECT_EQ(titles.front(), c.title);
        EXPECT_FALSE(tab->hydrationProgress());
        EXPECT_FALSE(tab->isLoading());
        EXPECT_EQ(tab->statistics().totalItems, 2);
        EXPECT_EQ(shownItemCount(*tab), 2);
    }
}

// A source without items shows no progress, yet its metadata loading runs.
TEST(SourceSessionMetadata, AnEmptyFolderShowsNoProgress)
{
    SourceSessionFixture f;
    const auto tab = f.tabManager.currentTab();
    int progressShown = 0;
    QObject::connect(tab.get(), &TabContext::hydrationProgressChanged, [&] {
        if (tab->hydrationProgress() && tab->hydrationProgress()->total > 0)
            ++progressShown;
    });
    ASSERT_TRUE(f.open(f.folder("Empty", {})));
    EXPECT_EQ(progressShown, 0);
    EXPECT_FALSE(tab->hydrationProgress());
    EXPECT_TRUE(tab->hydrationTask());
}

// Starting metadata loading cancels the tab's earlier one; a reload keeps
// the session, shows the new file and starts a loading of its own.
TEST(SourceSessionMetadata, ANewMetadataLoadingCancelsTheEarlierOne)
{
    SourceSessionFixture f;
    f.context.sessionContext.automaticFileWatchingEnabled = false; // only the reload reads the new file
    const auto tab = f.open(f.folder("Shoot", {"a.jpg"}));
    ASSERT_TRUE(tab);
    const auto session = tab->mediaSession();
    const TabTaskHandle afterOpening = tab->hydrationTask();
    f.coordinator.startMetadataLoading(tab, session, 1, false, f.context.sessionContext);
    const TabTaskHandle earlier = tab->hydrationTask();
    bool loaded = false;
    f.coordinator.startMetadataLoading(tab, session, 1, false, f.context.sessionContext, [&] { loaded = true; });
    EXPECT_TRUE(earlier->isCancelled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 15000));

    vantrel::test::writeSourcePhoto(f.root.filePath("Shoot/b.jpg"));
    bool done = false;
    f.coordinator.reloadSource(tab, f.context.sessionContext, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_NE(tab->hydrationTask(), afterOpening);
    EXPECT_EQ(tab->mediaSession(), session);
    EXPECT_EQ(shownItemCount(*tab), 2);
    EXPECT_EQ(tab->statistics().totalItems, 2);
    EXPECT_FALSE(tab->isLoading());
}

// A tab that opens another source while its metadata loads: the old loading
// ends without touching the tab.
TEST(SourceSessionMetadata, AnOldLoadingStopsOnceTheTabShowsAnotherSource)
{
    SourceSessionFixture f;
    const auto tab = f.open(f.folder("First", {"a.jpg"}));
    ASSERT_TRUE(tab);
    bool oldFinished = false;
    f.coordinator.startMetadataLoading(tab, tab->mediaSession(), 1, false, f.context.sessionContext,
                                       [&] { oldFinished = true; });
    ASSERT_TRUE(f.open(f.folder("Second", {"b.jpg", "c.jpg"})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return oldFinished; }, 15000));
    EXPECT_EQ(tab->statistics().totalItems, 2) << "the old loading wrote no statistics of its own";
    EXPECT_EQ(shownItemCount(*tab), 2);
}

// A folder tab follows files that appear on disk while automatic file
// watching is on; with it off only the connection and statistics tasks run
// until watching is switched on again.
TEST(SourceSessionObservation, FolderTabsFollowTheDiskWhileWatching)
{
    SourceSessionFixture f;
    f.context.sessionContext.automaticFileWatchingEnabled = false;
    const auto tab = f.open(f.folder("Shoot", {"a.jpg"}));
    ASSERT_TRUE(tab);
    EXPECT_FALSE(tab->sessionUpdatesTask());
    EXPECT_TRUE(tab->connectionUpdatesTask());
    EXPECT_TRUE(tab->statisticsUpdatesTask());

    f.context.sessionContext.automaticFileWatchingEnabled = true;
    f.coordinator.applyAutomaticFileWatching(true, f.tabManager.tabs(), f.context.sessionContext);
    ASSERT_TRUE(tab->sessionUpdatesTask());
    const int publishesBefore = f.publishes;
    vantrel::test::writeSourcePhoto(f.root.filePath("Shoot/b.jpg"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownItemCount(*tab) == 2; }, 15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->statistics().totalItems == 2; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.publishes > publishesBefore; }, 5000));

    const TabTaskHandle events = tab->sessionUpdatesTask();
    f.coordinator.applyAutomaticFileWatching(false, f.tabManager.tabs(), f.context.sessionContext);
    EXPECT_TRUE(events->isCancelled());
    EXPECT_FALSE(tab->sessionUpdatesTask());
}

// A new source replaces every task of the previous one.
TEST(SourceSessionObservation, ANewSourceReplacesTheObservation)
{
    SourceSessionFixture f;
    const auto tab = f.open(f.folder("First", {"a.jpg"}));
    ASSERT_TRUE(tab);
    const std::vector<TabTaskHandle> first{tab->sessionUpdatesTask(), tab->connectionUpdatesTask(),
                                           tab->statisticsUpdatesTask(), tab->hydrationTask()};
    ASSERT_TRUE(f.open(f.folder("Second", {"b.jpg"})));
    for (const TabTaskHandle& task : first) {
        ASSERT_TRUE(task);
        EXPECT_TRUE(task->isCancelled());
    }
    vantrel::test::writeSourcePhoto(f.root.filePath("First/c.jpg"));
    vantrel::test::writeSourcePhoto(f.root.filePath("Second/d.jpg"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownItemCount(*tab) == 2; }, 15000));
    QTest::qWait(600);
    EXPECT_EQ(shownItemCount(*tab), 2) << "the first folder's change never reached the tab";
}

// A refresh installs the session's items with the query's result, then tells
// the full view before the publisher; one for another session changes
// nothing.
TEST(SourceSessionProjectionRefresh, InstallsThenCallsTheFullViewBeforeThePublisher)
{
    SourceSessionFixture f;
    f.context.sessionContext.automaticFileWatchingEnabled = false;
    const auto tab = f.open(f.folder("Shoot", {"a.jpg"}));
    ASSERT_TRUE(tab);
    vantrel::test::writeSourcePhoto(f.root.filePath("Shoot/b.jpg"));
    const auto session = tab->mediaSession();
    session->refreshCullables();
    QStringList calls;
    bool done = false;
    f.coordinator.applySessionProjection(
        tab, session, std::nullopt, [&](const std::shared_ptr<TabContext>&) { calls << "publish"; },
        [&](const std::shared_ptr<TabContext>&) { calls << "full view"; }, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_EQ(calls, (QStringList{"full view", "publish"}));
    EXPECT_EQ(shownItemCount(*tab), 2);
    EXPECT_EQ(tab->statistics().totalItems, 2);

    done = false;
    const auto other = f.tabManager.addTab();
    f.coordinator.applySessionProjection(
        other, session, std::nullopt, [&](const std::shared_ptr<TabContext>&) { calls << "publish"; },
        [&](const std::shared_ptr<TabContext>&) { calls << "full view"; }, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(calls.size(), 2);
}
