#include "app/browser/BrowserSnapshot.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "persistence/VantrelStore.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/CustomOrderStore.h"
#include "tests/app/support/SourceSessionFixture.h"

using namespace vantrel;
using vantrel::test::SourceSessionFixture;

namespace {

// The names of the items the tab shows, in order.
QStringList shownFileNames(const TabContext& tab)
{
    QStringList names;
    for (const auto& item : tab.browserStore().snapshot()->snapshots())
        names << QFileInfo(QUrl(item.cullable.ref.rawValue).toLocalFile()).fileName();
    return names;
}

bool reloadAndWait(SourceSessionFixture& f, const std::shared_ptr<TabContext>& tab)
{
    bool done = false;
    f.coordinator.reloadSource(tab, f.context.sessionContext, [&] { done = true; });
    return QTest::qWaitFor([&] { return done; }, 15000);
}

} // namespace

// The order the user arranged for a folder comes back when the folder opens
// again; a folder without a stored order keeps its sort.
TEST(SourceSessionRestoredOrder, AFolderOpensInItsStoredCustomOrder)
{
    SourceSessionFixture f;
    const persistence::VantrelStore store(
        persistence::VantrelDatabase::open(f.root.filePath(QStringLiteral("vantrel.sqlite")), false), f.preferences);
    f.context.dependencies.persistenceStore = store;
    const auto shoot = f.folder(QStringLiteral("Shoot"), {"a.jpg", "b.jpg", "c.jpg"});
    const auto other = f.folder(QStringLiteral("Other"), {"x.jpg", "y.jpg"});
    const QString shootPath = QDir::cleanPath(f.root.filePath(QStringLiteral("Shoot")));
    store.customOrders->saveCustomOrders({{shootPath + "/c", 0}, {shootPath + "/a", 1}, {shootPath + "/b", 2}},
                                         shootPath);

    const auto tab = f.open(shoot);
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->isCustomOrderActive());
    EXPECT_EQ(shownFileNames(*tab), (QStringList{"c", "a", "b"}));

    ASSERT_TRUE(f.open(other));
    EXPECT_FALSE(tab->isCustomOrderActive()) << "another folder has no stored order";
    EXPECT_EQ(shownFileNames(*tab), (QStringList{"x", "y"}));
}

// A reloaded ingest destination shows only what lies in the destination
// folder, not the rest of the source.
TEST(SourceSessionRestoredOrder, ReloadingAnIngestDestinationNarrowsToTheDestination)
{
    SourceSessionFixture f;
    const auto card = f.folder(QStringLiteral("Card"), {"old.jpg"}, true);
    QDir().mkpath(f.root.filePath(QStringLiteral("Card/Ingested")));
    test::writeSourcePhoto(f.root.filePath(QStringLiteral("Card/Ingested/new.jpg")));
    const auto tab = f.open(card);
    ASSERT_TRUE(tab);
    EXPECT_EQ(shownFileNames(*tab).size(), 2);

    tab->setIsIngestDestination(true);
    tab->setIngestDestinationFolderURL(QUrl::fromLocalFile(f.root.filePath(QStringLiteral("Card/Ingested"))));
    test::writeSourcePhoto(f.root.filePath(QStringLiteral("Card/Ingested/newer.jpg")));
    ASSERT_TRUE(reloadAndWait(f, tab));
    EXPECT_EQ(shownFileNames(*tab), (QStringList{"new", "newer"}));
    EXPECT_EQ(tab->statistics().totalItems, 2) << "the statistics count the destination only";
}
