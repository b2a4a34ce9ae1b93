#include "app/browser/DroppedSourceSelection.h"
#include "app/browser/MediaBrowserView.h"
#include "app/browser/SourceOpenDropItem.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "persistence/VantrelStore.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/records/FTPServerRecord.h"
#include "persistence/stores/FTPServerStore.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

FTPFolderDragItem ftpItem(const QUuid& serverID)
{
    return FTPFolderDragItem{serverID, QStringLiteral("ftp-node-2"), QStringLiteral("ftp-node-1"),
                             QStringLiteral("/uploads/Wedding"), QStringLiteral("Wedding")};
}

std::unique_ptr<QMimeData> urlData(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

QStringList folderPaths(const std::vector<SourceOpenDropItem>& items)
{
    QStringList paths;
    for (const SourceOpenDropItem& item : items) {
        if (const auto* url = std::get_if<QUrl>(&item.value))
            paths << url->toLocalFile();
        else
            paths << QStringLiteral("ftp:") + std::get<FTPFolderDragItem>(item.value).remotePath;
    }
    return paths;
}

} // namespace

TEST(SourceOpenDropItem, ReadsFoldersFtpFoldersAndNothingForGridItems)
{
    test::TempFolder root;
    QDir().mkpath(root.filePath(QStringLiteral("Day1/Raw")));
    QDir().mkpath(root.filePath(QStringLiteral("Day2")));
    QFile file(root.filePath(QStringLiteral("Day2/a.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString day1 = QDir::cleanPath(root.filePath(QStringLiteral("Day1")));
    const QString day2 = QDir::cleanPath(root.filePath(QStringLiteral("Day2")));

    // Folders as they are, files by their folder, redundant steps resolved,
    // missing paths and repeats left out, in drop order.
    auto data = urlData({QUrl::fromLocalFile(root.filePath(QStringLiteral("Day2/a.jpg"))),
                         QUrl::fromLocalFile(root.filePath(QStringLiteral("Day1/Raw/../."))),
                         QUrl::fromLocalFile(root.filePath(QStringLiteral("Missing"))), QUrl::fromLocalFile(day2),
                         QUrl(QStringLiteral("https://example.com/x"))});
    EXPECT_EQ(folderPaths(SourceOpenDropItem::items(*data)), (QStringList{day2, day1}));

    // An FTP folder wins over URLs; a payload that does not decode is
    // passed over.
    const QUuid server = QUuid::createUuid();
    data->setData(FTPFolderDragItem::mimeType, kestrum::encodeJson(ftpItem(server)));
    const auto ftp = SourceOpenDropItem::items(*data);
    ASSERT_EQ(ftp.size(), 1u);
    EXPECT_EQ(std::get<FTPFolderDragItem>(ftp[0].value), ftpItem(server));
    data->setData(FTPFolderDragItem::mimeType, R"({"serverID": "nope"})");
    EXPECT_EQ(folderPaths(SourceOpenDropItem::items(*data)), (QStringList{day2, day1}));

    // Dragged grid items never open a source.
    data->setData(QStringLiteral("com.brenvik.Vantrel.grid-cullable"), "{}");
    EXPECT_TRUE(SourceOpenDropItem::items(*data).empty());
}

TEST(SourceOpenDropItem, FtpFolderJsonUsesTheFieldNames)
{
    const QUuid server = QUuid::createUuid();
    const kestrum::Json json = kestrum::Json::parse(kestrum::encodeJson(ftpItem(server)).toStdString());
    EXPECT_EQ(json.at("serverID").get<std::string>(), server.toString(QUuid::WithoutBraces).toUpper().toStdString());
    EXPECT_EQ(json.at("nodeID"), "ftp-node-2");
    EXPECT_EQ(json.at("parentNodeID"), "ftp-node-1");
    EXPECT_EQ(json.at("remotePath"), "/uploads/Wedding");
    EXPECT_EQ(json.at("displayName"), "Wedding");
}

TEST(DroppedSourceSelection, FolderAndFtpSelectionsHaveTheirIdsAndTitles)
{
    const MediaSourceSelection shallow =
        droppedFolderSelection(QUrl::fromLocalFile(QStringLiteral("/photos/Shoot")), "bookmark", false);
    EXPECT_EQ(shallow.id, "filesystem:/photos/Shoot:recursive=false");
    EXPECT_EQ(shallow.title, "Shoot");
    EXPECT_EQ(shallow.displayPath, "/photos/Shoot");
    const auto& folder = std::get<MediaSourceSelection::Filesystem>(shallow.source);
    EXPECT_FALSE(folder.isRecursive);
    ASSERT_TRUE(folder.securityScopedRoot);
    EXPECT_EQ(folder.securityScopedRoot->bookmarkData(), QByteArray("bookmark"));
    EXPECT_EQ(folder.securityScopedRoot->accessMode(), kestrum::ScopedURL::AccessMode::direct);
    EXPECT_EQ(droppedFolderSelection(QUrl::fromLocalFile(QStringLiteral("/photos/Shoot")), "b", true).id,
              "filesystem:/photos/Shoot:recursive=true");
    EXPECT_EQ(droppedFolderSelection(QUrl::fromLocalFile(QStringLiteral("/")), "b", false).title, "/");

    const QUuid server = QUuid::createUuid();
    const MediaSourceSelection ftp = droppedFTPFolderSelection(QStringLiteral("Studio"), ftpItem(server));
    EXPECT_EQ(ftp.id, QStringLiteral("ftp:") + server.toString(QUuid::WithoutBraces).toLower() +
                          QStringLiteral(":/uploads/Wedding:browseAndWatch"));
    EXPECT_EQ(ftp.title, "Studio — Wedding");
    EXPECT_EQ(ftp.displayPath, "/uploads/Wedding");
    const auto& remote = std::get<MediaSourceSelection::FTP>(ftp.source);
    EXPECT_EQ(remote.serverID, server);
    EXPECT_EQ(remote.mode, FTPSourceOpenMode::browseAndWatch);
    EXPECT_FALSE(remote.isRecursive);
}

namespace {

struct DropFixture : ::testing::Test {
    AppState& state() { return fixture.state(); }
    std::vector<MediaSourceSelection> openedSelections() const
    {
        std::vector<MediaSourceSelection> selections;
        for (const auto& opening : fixture.sourceSessions->openings) {
            EXPECT_TRUE(opening.inNewTab);
            selections.push_back(opening.selection);
        }
        return selections;
    }

    test::AppStateFixture fixture;
    test::TempFolder root;
};

} // namespace

// A drag over the view lights the outline; the drop opens each folder in a
// new tab in drop order, with subfolders while Alt is held.
TEST_F(DropFixture, DroppedFoldersOpenInNewTabsInOrder)
{
    for (const char* name : {"A", "B", "C"})
        QDir().mkpath(root.filePath(QString::fromUtf8(name)));
    const std::shared_ptr<TabContext> tab = state().tabManager().currentTab();
    MediaBrowserView view(state(), tab);
    view.resize(400, 300);
    view.show();
    auto data = urlData({QUrl::fromLocalFile(root.filePath("C")), QUrl::fromLocalFile(root.filePath("A/../A")),
                         QUrl::fromLocalFile(root.filePath("B"))});

    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view.isSourceDropTargeted());
    EXPECT_TRUE(view.dropHighlight()->isVisible());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.isSourceDropTargeted());
    EXPECT_FALSE(view.dropHighlight()->isVisible());

    QCoreApplication::sendEvent(&view, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::AltModifier);
    QCoreApplication::sendEvent(&view, &drop);
    EXPECT_FALSE(view.isSourceDropTargeted());
    EXPECT_TRUE(fixture.sourceSessions->openings.empty()) << "the openings start after the drop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.sourceSessions->openings.size() == 3; }, 5000));
    const auto selections = openedSelections();
    const QString base = QDir::cleanPath(root.path());
    EXPECT_EQ(selections[0].id, "filesystem:" + base + "/C:recursive=true");
    EXPECT_EQ(selections[1].id, "filesystem:" + base + "/A:recursive=true");
    EXPECT_EQ(selections[1].title, "A");
    EXPECT_EQ(selections[2].id, "filesystem:" + base + "/B:recursive=true");

    // Without Alt, one folder alone.
    const auto single = urlData({QUrl::fromLocalFile(root.filePath("B"))});
    QDragEnterEvent plainEnter(QPoint(10, 10), Qt::CopyAction, single.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &plainEnter);
    QDropEvent plainDrop(QPointF(10, 10), Qt::CopyAction, single.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &plainDrop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.sourceSessions->openings.size() == 4; }, 5000));
    EXPECT_EQ(openedSelections()[3].id, "filesystem:" + base + "/B:recursive=false");
}

TEST_F(DropFixture, GridItemDragsAreRefused)
{
    MediaBrowserView view(state(), state().tabManager().currentTab());
    auto data = urlData({QUrl::fromLocalFile(root.path())});
    data->setData(QStringLiteral("com.brenvik.Vantrel.grid-cullable"), "{}");
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(view.isSourceDropTargeted());
}

TEST_F(DropFixture, FtpFoldersOpenByTheirServerAndUnknownServersAreSkipped)
{
    const persistence::VantrelStore store(persistence::VantrelDatabase::openInMemory(), fixture.preferences);
    persistence::FTPServerRecord server;
    server.id = QUuid::createUuid();
    server.name = QStringLiteral("Studio");
    server.protocolRaw = QStringLiteral("FTP");
    server.host = QStringLiteral("127.0.0.1");
    server.basePath = QStringLiteral("/");
    server.createdDate = server.modifiedDate = QDateTime::currentDateTimeUtc();
    store.ftpServers->add(server);
    state().sourceSidebarState().attachStores(store.bookmarks, store.networkLocations, store.ftpServers);

    bool done = false;
    const std::vector<SourceOpenDropItem> items{SourceOpenDropItem{ftpItem(QUuid::createUuid())},
                                                SourceOpenDropItem{ftpItem(server.id)}};
    state().openDroppedSources(items, true, [&] { done = true; });
    ASSERT_TRUE(done);
    const auto selections = openedSelections();
    ASSERT_EQ(selections.size(), 1u) << "the removed server's folder is passed over";
    EXPECT_EQ(selections[0].title, "Studio — Wedding");
    EXPECT_EQ(selections[0].displayPath, "/uploads/Wedding");
    EXPECT_FALSE(std::get<MediaSourceSelection::FTP>(selections[0].source).isRecursive)
        << "Alt does not apply to FTP folders";
}

// A folder that cannot be bookmarked empties the tab it would open in, which
// shows why; the following items still open.
TEST_F(DropFixture, AFolderThatCannotBeBookmarkedShowsItsErrorAndTheRestOpen)
{
    QDir().mkpath(root.filePath("B"));
    const std::shared_ptr<TabContext> tab = state().tabManager().currentTab();
    tab->setIsLoading(true);
    bool done = false;
    state().openDroppedSources({SourceOpenDropItem{QUrl(QStringLiteral("relative/folder"))},
                                SourceOpenDropItem{QUrl::fromLocalFile(root.filePath("B"))}},
                               false, [&] { done = true; });
    ASSERT_TRUE(done);
    ASSERT_TRUE(tab->errorMessage());
    EXPECT_FALSE(tab->errorMessage()->isEmpty());
    EXPECT_FALSE(tab->isLoading());
    EXPECT_FALSE(tab->sourceSelection());
    ASSERT_EQ(openedSelections().size(), 1u);
    EXPECT_EQ(openedSelections()[0].title, "B");
}
