#include "Kestrum/core/Preferences.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/FolderTab.h"
#include "tests/app/support/TabItems.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

QStringList jpegNames(int count)
{
    QStringList names;
    for (int index = 0; index < count; ++index)
        names << QStringLiteral("img%1.jpg").arg(index);
    return names;
}

// Counts the reconciliation runs a tab schedules.
struct ScheduledRuns {
    explicit ScheduledRuns(TabContext& tab)
    {
        QObject::connect(&tab, &TabContext::cullingReconciliationTaskChanged, &tab, [this, &tab] {
            if (tab.cullingReconciliationTask())
                ++count;
        });
    }
    int count = 0;
};

bool waitUntilIdle(const TabContext& tab)
{
    return QTest::qWaitFor([&tab] { return !tab.cullingReconciliationTask(); }, 5000);
}

} // namespace

class TabContextReconciliation : public ::testing::Test {
protected:
    void SetUp() override
    {
        preferences = std::make_shared<kestrum::Preferences>(settingsFolder.filePath("preferences.json"));
        shown.tab->setPreferences(preferences);
    }

    test::TempFolder settingsFolder;
    std::shared_ptr<kestrum::Preferences> preferences;
    test::FolderTab shown{jpegNames(10)};
};

TEST_F(TabContextReconciliation, WritesWithinTheDelayMakeOneRun)
{
    TabContext& tab = *shown.tab;
    ScheduledRuns runs(tab);
    QSignalSpy taken(&tab, &TabContext::completedCullingWriteRefsChanged);
    const qint64 version = tab.fullViewSnapshotVersion();
    for (const QString& name : jpegNames(10))
        tab.recordCompletedCullingWrites({shown.ref(name)}, false, shown.session);
    EXPECT_EQ(tab.completedCullingWriteRefs().size(), 10);
    EXPECT_EQ(runs.count, 1);

    ASSERT_TRUE(waitUntilIdle(tab));
    EXPECT_EQ(runs.count, 1);
    EXPECT_EQ(taken.count(), 11) << "ten records and one take";
    EXPECT_TRUE(tab.completedCullingWriteRefs().isEmpty());
    EXPECT_EQ(tab.fullViewSnapshotVersion(), version + 1) << "one in-place refresh for all ten";
    EXPECT_EQ(tab.statistics().totalItems, 10);
}

TEST_F(TabContextReconciliation, AWriteFinishedDuringARunGetsExactlyOneFollowUp)
{
    TabContext& tab = *shown.tab;
    ScheduledRuns runs(tab);
    const qint64 version = tab.fullViewSnapshotVersion();
    bool recordedDuringRun = false;
    QObject::connect(&tab, &TabContext::completedCullingWriteRefsChanged, &tab, [&] {
        // The run has just taken the refs and is about to fetch them.
        if (recordedDuringRun || !tab.completedCullingWriteRefs().isEmpty())
            return;
        recordedDuringRun = true;
        tab.recordCompletedCullingWrites({shown.ref("img2.jpg")}, false, shown.session);
        tab.recordCompletedCullingWrites({shown.ref("img3.jpg")}, false, shown.session);
    });
    tab.recordCompletedCullingWrites({shown.ref("img1.jpg")}, false, shown.session);

    ASSERT_TRUE(QTest::qWaitFor([&] { return recordedDuringRun && runs.count == 2; }, 5000));
    ASSERT_TRUE(waitUntilIdle(tab));
    QTest::qWait(250);
    EXPECT_EQ(runs.count, 2);
    EXPECT_TRUE(tab.completedCullingWriteRefs().isEmpty());
    EXPECT_EQ(tab.fullViewSnapshotVersion(), version + 2);
}

TEST_F(TabContextReconciliation, KeepingChangedItemsVisibleRefreshesInPlaceInsteadOfReprojecting)
{
    // The query narrows to img0 and img1; img2 is still shown from before
    // its write, which asks for a re-projection.
    for (const bool keepVisible : {false, true}) {
        SCOPED_TRACE(keepVisible ? "kept visible" : "re-projected");
        test::FolderTab folderTab(jpegNames(3));
        TabContext& tab = *folderTab.tab;
        tab.setPreferences(preferences);
        preferences->setValue("filters.keepChangedCullablesVisible", keepVisible);
        tab.replaceCullableQuery(
            tab.cullableQuery().filter, tab.cullableQuery().sort,
            std::unordered_set<kestrum::CullableRef>{folderTab.ref("img0.jpg"), folderTab.ref("img1.jpg")});
        ASSERT_EQ(tab.browserStore().projectedSnapshots().size(), 3u);

        tab.recordCompletedCullingWrites({folderTab.ref("img2.jpg")}, true, folderTab.session);
        ASSERT_TRUE(waitUntilIdle(tab));
        const auto shownItems = test::names(tab.browserStore().snapshot()->snapshots());
        EXPECT_EQ(shownItems.size(), keepVisible ? 3 : 2);
        EXPECT_EQ(shownItems.contains(folderTab.ref("img2.jpg").rawValue), keepVisible);
        EXPECT_EQ(tab.statistics().totalItems, 3);
    }
}

TEST_F(TabContextReconciliation, ARunAfterTheSourceChangedHasNoEffect)
{
    TabContext& tab = *shown.tab;
    tab.recordCompletedCullingWrites({shown.ref("img1.jpg")}, false, shown.session);
    const qint64 version = tab.fullViewSnapshotVersion();
    const quint64 generation = tab.browserStore().reconciliationGeneration();
    // Another session while the run sleeps: the run ends without touching
    // the tab.
    tab.setMediaSession(kestrum::MediaSession::create(shown.session->endpoint()));
    QTest::qWait(300);
    EXPECT_EQ(tab.fullViewSnapshotVersion(), version);
    EXPECT_EQ(tab.browserStore().reconciliationGeneration(), generation + 1) << "only the session change";
    EXPECT_EQ(tab.statistics().totalItems, 0);
    // The stale run lets go of the task, so writes of the new session are
    // reconciled.
    EXPECT_FALSE(tab.cullingReconciliationTask());

    // A reset ends the epoch and forgets what was recorded.
    test::FolderTab other(jpegNames(2));
    other.tab->recordCompletedCullingWrites({other.ref("img0.jpg")}, true, other.session);
    other.tab->resetCullingReconciliation();
    EXPECT_FALSE(other.tab->cullingReconciliationTask());
    EXPECT_TRUE(other.tab->completedCullingWriteRefs().isEmpty());
    EXPECT_FALSE(other.tab->completedCullingWritesRequireProjection());
    const qint64 otherVersion = other.tab->fullViewSnapshotVersion();
    QTest::qWait(300);
    EXPECT_EQ(other.tab->fullViewSnapshotVersion(), otherVersion);
}

TEST_F(TabContextReconciliation, OnlyWritesOfTheCurrentSessionAreRecorded)
{
    TabContext& tab = *shown.tab;
    ScheduledRuns runs(tab);
    tab.recordCompletedCullingWrites({}, true, shown.session);
    tab.recordCompletedCullingWrites({shown.ref("img1.jpg")}, true,
                                     kestrum::MediaSession::create(shown.session->endpoint()));
    EXPECT_EQ(runs.count, 0);
    EXPECT_TRUE(tab.completedCullingWriteRefs().isEmpty());

    tab.recordCompletedCullingWrites({shown.ref("img1.jpg")}, true, shown.session);
    tab.recordCompletedCullingWrites({shown.ref("img2.jpg")}, false, shown.session);
    EXPECT_TRUE(tab.completedCullingWritesRequireProjection()) << "a later write without projection keeps it";
    EXPECT_EQ(runs.count, 1);
    ASSERT_TRUE(waitUntilIdle(tab));
}
