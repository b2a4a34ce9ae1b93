#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/FolderTab.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

MediaSourceSelection libraryAlbumSelection(const QString& id)
{
    return MediaSourceSelection{id, QStringLiteral("Album"), QStringLiteral("Album"),
                                MediaSourceSelection::ApplePhotos{
                                    kestrum::ApplePhotosEndpointScope{kestrum::ApplePhotosEndpointScope::Album{id}}}};
}

// Shows a library album in the tab; the album's items are a folder's here.
void showAsAlbum(vantrel::test::FolderTab& shown, const QString& albumID)
{
    shown.tab->setSourceSelection(libraryAlbumSelection(albumID));
}

// A second tab over the same folder: the same items in another session.
std::shared_ptr<TabContext> sameItemsTab(const vantrel::test::FolderTab& shown, const QString& albumID)
{
    const vantrel::test::FolderRuntime runtime = vantrel::test::folderRuntime(shown.folder.path());
    auto tab = TabContext::create();
    tab->setSourceSelection(libraryAlbumSelection(albumID));
    tab->setSourceContext(runtime.context());
    tab->setMediaSession(runtime.session);
    const auto items = runtime.session->loadCullables();
    tab->replaceSourceSnapshots(items, items, {}, std::nullopt);
    return tab;
}

} // namespace

// Only the library tabs that hold one of the items are re-read and
// re-projected, one after another in list order.
TEST(SourceSessionApplePhotosRefresh, OnlyLibraryTabsHoldingTheItemsAreRefreshedInOrder)
{
    vantrel::test::FolderTab first({"a.jpg", "b.jpg"});
    showAsAlbum(first, QStringLiteral("album:1"));
    const auto second = sameItemsTab(first, QStringLiteral("album:2"));
    vantrel::test::FolderTab unrelated({"z.jpg"});
    showAsAlbum(unrelated, QStringLiteral("album:3"));
    vantrel::test::FolderTab folder({"a.jpg"}); // a folder tab is never touched
    const QSet<QString> refs{first.ref("a.jpg").rawValue, folder.ref("a.jpg").rawValue};

    SourceSessionCoordinator coordinator;
    std::vector<std::shared_ptr<TabContext>> reprojected;
    int publishes = 0;
    bool done = false;
    coordinator.refreshApplePhotosTabs(
        refs, {folder.tab, unrelated.tab, second, first.tab}, [&](const std::shared_ptr<TabContext>&) { ++publishes; },
        [&](const std::shared_ptr<TabContext>& tab) { reprojected.push_back(tab); }, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_EQ(reprojected, (std::vector<std::shared_ptr<TabContext>>{second, first.tab}));
    EXPECT_EQ(publishes, 2);

    // An empty set does nothing at all.
    reprojected.clear();
    done = false;
    coordinator.refreshApplePhotosTabs(
        {}, {first.tab}, {}, [&](const auto& tab) { reprojected.push_back(tab); }, [&] { done = true; });
    EXPECT_TRUE(done) << "returns at once";
    EXPECT_TRUE(reprojected.empty());
}
