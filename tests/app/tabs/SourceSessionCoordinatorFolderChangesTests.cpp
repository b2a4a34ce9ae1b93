#include "Kestrum/model/ScopedURL.h"
#include "app/sidebar/ApplePhotosContainerNode.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "persistence/records/FTPServerRecord.h"
#include "tests/app/support/SourceSessionFixture.h"

using namespace vantrel;
using vantrel::test::shownItemCount;
using vantrel::test::SourceSessionFixture;

namespace {

// A tab showing `selection` without opening it.
std::shared_ptr<TabContext> tabShowingSelection(TabManager& manager, const MediaSourceSelection& selection)
{
    const auto tab = manager.tabs().size() == 1 && !manager.tabs().front()->sourceSelection() ? manager.tabs().front()
                                                                                              : manager.addTab();
    tab->setSourceSelection(selection);
    return tab;
}

MediaSourceSelection unopenedFolder(const QString& path, bool recursive = false)
{
    return makeFolderSelection(QUrl::fromLocalFile(path), std::nullopt, recursive);
}

std::vector<QString> shownDisplayPaths(const TabManager& manager)
{
    std::vector<QString> paths;
    for (const auto& tab : manager.tabs())
        paths.push_back(tab->sourceSelection() ? tab->sourceSelection()->displayPath : QString());
    return paths;
}

} // namespace

// Deleting /a/b closes the tabs at and below it, not /a/bc nor /a.
TEST(SourceSessionFolderChanges, DeletingAFolderClosesTheTabsAtAndBelowIt)
{
    TabManager manager;
    for (const char* path : {"/a/b", "/a/bc", "/a", "/a/b/d", "/a/b"})
        tabShowingSelection(manager, unopenedFolder(QString::fromUtf8(path)));
    manager.addTab(); // a tab without a source is never touched
    SourceSessionCoordinator::closeTabsShowingFolder(QUrl::fromLocalFile(QStringLiteral("/a/b/")), manager);
    EXPECT_EQ(shownDisplayPaths(manager), (std::vector<QString>{"/a/bc", "/a", ""}));

    // The only tab showing the deleted folder is emptied, not removed.
    TabManager single;
    tabShowingSelection(single, unopenedFolder(QStringLiteral("/x/100")));
    SourceSessionCoordinator::closeTabsShowingFolder(QUrl::fromLocalFile(QStringLiteral("/x/100")), single);
    ASSERT_EQ(single.tabs().size(), 1u);
    EXPECT_FALSE(single.tabs().front()->sourceSelection());
}

TEST(SourceSessionFolderChanges, DeletingARemoteOrLibraryFolderClosesItsTabs)
{
    const QUuid server = QUuid::createUuid();
    const QUuid otherServer = QUuid::createUuid();
    TabManager manager;
    for (const auto& [id, path] : std::vector<std::pair<QUuid, QString>>{
             {server, "/shoots"}, {server, "/shoots/day1"}, {server, "/shoots1"}, {otherServer, "/shoots"}})
        tabShowingSelection(manager,
                            makeFTPFolderSelection(id, "Studio", "/", path, FTPSourceOpenMode::browseAndWatch, false));
    SourceSessionCoordinator::closeTabsShowingFTPFolder(server, QStringLiteral("/shoots"), manager);
    EXPECT_EQ(shownDisplayPaths(manager), (std::vector<QString>{"/shoots1", "/shoots"}));

    ApplePhotosContainerNode folder;
    folder.id = QStringLiteral("applePhotos:folder:1");
    ApplePhotosContainerNode album;
    album.id = QStringLiteral("applePhotos:album:2");
    folder.children.push_back(album);
    TabManager library;
    for (const QString& id : {album.id, QStringLiteral("applePhotos:album:3")}) {
        MediaSourceSelection selection;
        selection.id = id;
        selection.displayPath = id;
        selection.source = MediaSourceSelection::ApplePhotos{};
        tabShowingSelection(library, selection);
    }
    SourceSessionCoordinator::closeTabsShowingApplePhotosNodes(folder, library);
    EXPECT_EQ(shownDisplayPaths(library), (std::vector<QString>{"applePhotos:album:3"}));
}

// Moving /A/B to /C/B points the tabs of /A/B and /A/B/D there (ids keep
// their recursion), leaves /A/BX and /A alone and keeps the selected tab.
TEST(SourceSessionFolderChanges, MovingAFolderRepointsTheTabsBelowIt)
{
    SourceSessionFixture f;
    const QString a = f.root.filePath("A");
    for (const char* folder : {"A/B/D", "A/BX", "C"})
        QDir().mkpath(f.root.filePath(QString::fromUtf8(folder)));
    vantrel::test::writeSourcePhoto(f.root.filePath("A/B/D/one.jpg"));
    vantrel::test::writeSourcePhoto(f.root.filePath("A/B/two.jpg"));
    const auto moved = f.open(f.folder("A/B", {}, true));
    ASSERT_TRUE(moved);
    const auto below = tabShowingSelection(f.tabManager, unopenedFolder(f.root.filePath("A/B/D")));
    const auto sibling = tabShowingSelection(f.tabManager, unopenedFolder(f.root.filePath("A/BX")));
    const auto parent = tabShowingSelection(f.tabManager, unopenedFolder(a));
    f.tabManager.setSelectedTabID(sibling->id());
    const QString siblingID = sibling->sourceSelection()->id;
    const QString parentID = parent->sourceSelection()->id;

    ASSERT_TRUE(QDir().rename(f.root.filePath("A/B"), f.root.filePath("C/B")));
    bool done = false;
    f.coordinator.repointFilesystemTabs(QUrl::fromLocalFile(f.root.filePath("A/B")),
                                        QUrl::fromLocalFile(f.root.filePath("C/B")), f.context, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));

    const QString newPath = QDir::cleanPath(f.root.filePath("C/B"));
    EXPECT_EQ(moved->sourceSelection()->id, "filesystem:" + newPath + ":recursive=true");
    EXPECT_EQ(moved->sourceSelection()->displayPath, newPath);
    EXPECT_EQ(shownItemCount(*moved), 2) << "the moved tab loaded its folder at the new place";
    EXPECT_FALSE(moved->errorMessage());
    EXPECT_EQ(below->sourceSelection()->id, "filesystem:" + newPath + "/D:recursive=false");
    EXPECT_EQ(shownItemCount(*below), 1);
    EXPECT_EQ(sibling->sourceSelection()->id, siblingID);
    EXPECT_EQ(parent->sourceSelection()->id, parentID);
    EXPECT_EQ(f.tabManager.selectedTabID(), sibling->id());
}

// A root whose access URL is the moved folder follows it; one reached
// through a parent keeps its access URL. The folders do not exist, so the
// loads end in a read failure with the new selections in place.
TEST(SourceSessionFolderChanges, TheAccessURLFollowsOnlyTheMovedFolder)
{
    SourceSessionFixture f;
    const QUrl oldURL = QUrl::fromLocalFile(QStringLiteral("/Volumes/Card/A"));
    const QUrl newURL = QUrl::fromLocalFile(QStringLiteral("/Volumes/Card/C/A"));
    const QUrl volumeURL = QUrl::fromLocalFile(QStringLiteral("/Volumes/Card"));
    auto scopedSelection = [&](const QUrl& accessURL) {
        MediaSourceSelection selection = unopenedFolder(oldURL.toLocalFile());
        std::get<MediaSourceSelection::Filesystem>(selection.source).securityScopedRoot =
            std::make_shared<const kestrum::ScopedURL>(oldURL, QByteArray("bookmark"), false, accessURL,
                                                       kestrum::ScopedURL::AccessMode::securityScoped);
        return selection;
    };
    const auto own = tabShowingSelection(f.tabManager, scopedSelection(oldURL));
    const auto throughVolume = tabShowingSelection(f.tabManager, scopedSelection(volumeURL));
    bool done = false;
    f.coordinator.repointFilesystemTabs(oldURL, newURL, f.context, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    for (const auto& [tab, accessURL] :
         std::vector<std::pair<std::shared_ptr<TabContext>, QUrl>>{{own, newURL}, {throughVolume, volumeURL}}) {
        const auto& folder = std::get<MediaSourceSelection::Filesystem>(tab->sourceSelection()->source);
        EXPECT_EQ(folder.folderURL, newURL);
        ASSERT_TRUE(folder.securityScopedRoot);
        EXPECT_EQ(folder.securityScopedRoot->url(), newURL);
        EXPECT_EQ(folder.securityScopedRoot->bookmarkData(), QByteArray("bookmark"));
        EXPECT_EQ(folder.securityScopedRoot->securityScopedAccessURL(), accessURL);
    }
}

// Moving a remote folder re-points the tabs of that server below it.
TEST(SourceSessionFolderChanges, MovingARemoteFolderRepointsItsServersTabs)
{
    SourceSessionFixture f;
    persistence::FTPServerRecord server;
    server.id = QUuid::createUuid();
    server.name = QStringLiteral("Studio");
    server.basePath = QStringLiteral("/archive/day1");
    const auto raw =
        tabShowingSelection(f.tabManager, makeFTPFolderSelection(server.id, server.name, "/", "/shoots/day1/raw",
                                                                 FTPSourceOpenMode::watchNewOnly, true));
    const auto day =
        tabShowingSelection(f.tabManager, makeFTPFolderSelection(server.id, server.name, "/", "/shoots/day1",
                                                                 FTPSourceOpenMode::browseAndWatch, false));
    const auto otherServer =
        tabShowingSelection(f.tabManager, makeFTPFolderSelection(QUuid::createUuid(), "Other", "/", "/shoots/day1",
                                                                 FTPSourceOpenMode::browseAndWatch, false));
    const QString otherID = otherServer->sourceSelection()->id;
    bool done = false;
    f.coordinator.repointFTPTabs(server, QStringLiteral("/shoots/day1"), QStringLiteral("/archive/day1"), f.context,
                                 [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    const QString serverText = server.id.toString(QUuid::WithoutBraces).toLower();
    EXPECT_EQ(raw->sourceSelection()->id, "ftp:" + serverText + ":/archive/day1/raw:watchNewOnly:recursive");
    EXPECT_EQ(raw->sourceSelection()->title, QStringLiteral("Studio — raw"));
    EXPECT_EQ(day->sourceSelection()->title, QStringLiteral("Studio")) << "the server's base path shows its name";
    EXPECT_EQ(otherServer->sourceSelection()->id, otherID);
}
