#include "app/state/AppState.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/SourceSessionFixture.h"

using namespace vantrel;

namespace {

// The state over the real coordinator: folders open end to end.
struct RealSourcesState {
    RealSourcesState() { fixture.dependencies.sourceSessionCoordinator = std::make_shared<SourceSessionCoordinator>(); }

    void openFolder(const QString& path, bool inNewTab)
    {
        bool done = false;
        fixture.state().openSource(makeFolderSelection(QUrl::fromLocalFile(path), std::nullopt, false), inNewTab,
                                   std::nullopt, [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    }

    vantrel::test::AppStateFixture fixture;
    vantrel::test::TempFolder photos;
};

} // namespace

// Two folders open in two tabs with their items; moving one on disk
// re-points its tab, which shows the folder at its new place.
TEST(SourceSessionAppState, FoldersOpenInTabsAndFollowAMove)
{
    RealSourcesState s;
    for (const char* folder : {"Day1", "Day2", "Archive"})
        QDir().mkpath(s.photos.filePath(QString::fromUtf8(folder)));
    for (const char* file : {"Day1/a.jpg", "Day1/b.jpg", "Day2/c.jpg"})
        vantrel::test::writeSourcePhoto(s.photos.filePath(QString::fromUtf8(file)));
    s.openFolder(s.photos.filePath("Day1"), true);
    s.openFolder(s.photos.filePath("Day2"), true);
    TabManager& tabs = s.fixture.state().tabManager();
    ASSERT_EQ(tabs.tabs().size(), 2u);
    const auto day1 = tabs.tabs()[0];
    const auto day2 = tabs.tabs()[1];
    EXPECT_EQ(vantrel::test::shownItemCount(*day1), 2);
    EXPECT_EQ(vantrel::test::shownItemCount(*day2), 1);
    EXPECT_EQ(tabs.selectedTabID(), day2->id());

    ASSERT_TRUE(QDir().rename(s.photos.filePath("Day1"), s.photos.filePath("Archive/Day1")));
    bool done = false;
    s.fixture.state().repointTabsAfterFolderMove(QUrl::fromLocalFile(s.photos.filePath("Day1")),
                                                 QUrl::fromLocalFile(s.photos.filePath("Archive/Day1")),
                                                 [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_EQ(day1->sourceSelection()->displayPath, QDir::cleanPath(s.photos.filePath("Archive/Day1")));
    EXPECT_EQ(vantrel::test::shownItemCount(*day1), 2);
    EXPECT_FALSE(day1->errorMessage());
    EXPECT_EQ(tabs.selectedTabID(), day2->id());

    s.fixture.state().closeTabsShowingFolder(QUrl::fromLocalFile(s.photos.filePath("Archive")));
    ASSERT_EQ(tabs.tabs().size(), 1u);
    EXPECT_EQ(tabs.tabs().front(), day2);
}
