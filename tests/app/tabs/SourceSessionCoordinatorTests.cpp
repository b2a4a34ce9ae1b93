#include "Kestrum/activity/MediaActivityLog.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/SourceSessionFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

using CoordinatorFixture = ::vantrel::test::SourceSessionFixture;
using ::vantrel::test::shownItemCount;

int shownCount(const TabContext& tab)
{
    return shownItemCount(tab);
}

void writeCoordinatorPhoto(const QString& path)
{
    ::vantrel::test::writeSourcePhoto(path);
}

} // namespace

TEST(SourceSessionCoordinator, OpensAFolderIntoTheCurrentTab)
{
    CoordinatorFixture f;
    const auto selection = f.folder("Shoot", {"a.jpg", "b.jpg"});
    const auto tab = f.open(selection);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab, f.tabManager.currentTab());
    EXPECT_EQ(shownCount(*tab), 2);
    EXPECT_FALSE(tab->isLoading());
    EXPECT_FALSE(tab->errorMessage());
    ASSERT_TRUE(tab->sourceContext());
    EXPECT_EQ(tab->sourceContext()->session, tab->mediaSession());
    EXPECT_EQ(tab->sourceSelection()->id, selection.id);
    EXPECT_EQ(f.gridFocusRequests, 1);
    EXPECT_EQ(f.publishes, 1);
    EXPECT_EQ(f.replacementQuestions, 0) << "an empty tab is not asked about";
}

TEST(SourceSessionCoordinator, AsksBeforeReplacingAShownSource)
{
    CoordinatorFixture f;
    const auto first = f.open(f.folder("First", {"a.jpg"}));
    const auto session = first->mediaSession();
    f.allowsReplacement = false;
    EXPECT_FALSE(f.open(f.folder("Second", {"b.jpg", "c.jpg"})));
    EXPECT_EQ(f.replacementQuestions, 1);
    EXPECT_EQ(first->mediaSession(), session) << "declining keeps the old source";
    EXPECT_EQ(shownCount(*first), 1);
    f.allowsReplacement = true;
    EXPECT_EQ(f.open(f.folder("Second", {})), first);
    EXPECT_EQ(shownCount(*first), 2);
}

TEST(SourceSessionCoordinator, ANewTabForAShownSourceSelectsThatTab)
{
    CoordinatorFixture f;
    const auto selection = f.folder("Shoot", {"a.jpg"});
    const auto shown = f.open(selection);
    const auto other = f.tabManager.addTab();
    ASSERT_EQ(f.tabManager.selectedTabID(), other->id());
    EXPECT_EQ(f.open(selection, true), shown);
    EXPECT_EQ(f.tabManager.selectedTabID(), shown->id());
    EXPECT_EQ(f.tabManager.tabs().size(), 2u);
}

TEST(SourceSessionCoordinator, SourcesWithoutAnEndpointHereFailWithAClearMessage)
{
    CoordinatorFixture f;
    MediaSourceSelection album;
    album.id = QStringLiteral("applePhotos:all");
    album.source = MediaSourceSelection::ApplePhotos{};
    EXPECT_FALSE(f.open(album));
    const auto tab = f.tabManager.currentTab();
    EXPECT_EQ(tab->errorMessage(), QStringLiteral("This kind of source cannot be opened yet."));
    EXPECT_FALSE(tab->isLoading());
    EXPECT_FALSE(tab->sourceSelection());
    EXPECT_FALSE(tab->mediaSession());
}

// The reload keeps the tab, its session and its pending bin assignments and
// shows what changed on disk.
TEST(SourceSessionCoordinator, ReloadReadsAgainInPlaceAndKeepsPendingAssignments)
{
    CoordinatorFixture f;
    const auto tab = f.open(f.folder("Shoot", {"a.jpg"}));
    const auto session = tab->mediaSession();
    QHash<kestrum::CullableRef, PendingBinAssignment> pending;
    pending.insert(tab->browserStore().snapshot()->snapshots()[0].cullable.ref,
                   PendingBinAssignment{QUuid::createUuid(), QUuid::createUuid()});
    tab->setPendingBinAssignments(pending);
    tab->setReadFailureMessage(QStringLiteral("old failure"));
    writeCoordinatorPhoto(f.root.filePath("Shoot/b.jpg"));

    bool done = false;
    f.coordinator.reloadSource(tab, f.context.sessionContext, [&] { done = true; });
    EXPECT_TRUE(tab->isLoading());
    EXPECT_FALSE(tab->readFailureMessage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_FALSE(tab->isLoading());
    EXPECT_EQ(tab->mediaSession(), session);
    EXPECT_EQ(shownCount(*tab), 2);
    EXPECT_EQ(tab->pendingBinAssignments(), pending);
}

TEST(SourceSessionCoordinator, ReloadOfATabWithoutASessionDoesNothing)
{
    CoordinatorFixture f;
    const auto tab = f.tabManager.currentTab();
    bool done = false;
    f.coordinator.reloadSource(tab, f.context.sessionContext, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(tab->isLoading());
}
