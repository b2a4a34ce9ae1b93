#include "Kestrum/model/ScopedURL.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/CameraPendingEndpointFactory.h"
#include "app/state/ConnectedCameraService.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabManager.h"
#include "persistence/VantrelStore.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/BookmarkStore.h"
#include "persistence/stores/NetworkLocationStore.h"
#include "platform/CameraDevice.h"
#include "platform/FakeCameraDiscovery.h"
#include "tests/app/support/SourceSessionFixture.h"

#include <QDir>

using namespace vantrel;
using vantrel::test::SourceSessionFixture;

namespace {

// Counts the connection attempts of the real sidebar state.
class CountingSidebarState final : public SourceSidebarState {
public:
    void connectNetworkLocation(const QUuid& locationID, bool allowsUserInteraction, bool reportsErrors,
                                std::function<void(bool)> completion) override
    {
        ++connectionAttempts;
        SourceSidebarState::connectNetworkLocation(locationID, allowsUserInteraction, reportsErrors,
                                                   std::move(completion));
    }
    int connectionAttempts = 0;
};

// A sidebar over a real database file, and the openings its nodes ask for.
struct SidebarHarness {
    SidebarHarness()
        : store(persistence::VantrelDatabase::open(f.root.filePath(QStringLiteral("vantrel.sqlite")), false),
                f.preferences)
    {
        sidebar->attachStores(store.bookmarks, store.networkLocations, store.ftpServers);
        f.context.sourceSidebarState = sidebar;
        f.context.requestSourceOpening = [this](const MediaSourceSelection& selection, bool inNewTab,
                                                const std::optional<QUrl>& fileURL, std::function<void()> done) {
            EXPECT_FALSE(fileURL);
            openings.emplace_back(selection, inNewTab);
            if (onOpening)
                onOpening();
            done();
        };
    }

    // Opens the nodes and waits for the walk to end.
    void open(const QStringList& ids, SourceSidebarNodeKind kind, std::optional<bool> includeSubfolders = std::nullopt,
              bool defaultIncludeSubfolders = false, FTPSourceOpenMode mode = FTPSourceOpenMode::browseAndWatch,
              TabTaskHandle task = TabTask::make())
    {
        bool done = false;
        SourceSessionCoordinator::openSidebarNodesInNewTabs(ids, kind, includeSubfolders, defaultIncludeSubfolders,
                                                            mode, f.context, std::move(task), [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    }

    QStringList openedIDs() const
    {
        QStringList ids;
        for (const auto& [selection, inNewTab] : openings) {
            EXPECT_TRUE(inNewTab);
            ids << selection.id;
        }
        return ids;
    }

    persistence::BookmarkRecord saveFolder(const QString& name)
    {
        QDir().mkpath(f.root.filePath(name));
        persistence::BookmarkRecord record;
        record.id = QUuid::createUuid();
        record.name = name;
        record.urlPath = f.root.filePath(name);
        record.bookmarkData = kestrum::ScopedURL::makeBookmarkData(QUrl::fromLocalFile(record.urlPath),
                                                                   kestrum::ScopedURL::AccessMode::securityScoped);
        record.dateAdded = QDateTime::currentDateTimeUtc();
        store.bookmarks->add(record);
        return record;
    }

    SourceSessionFixture f;
    persistence::VantrelStore store;
    std::shared_ptr<CountingSidebarState> sidebar = std::make_shared<CountingSidebarState>();
    std::vector<std::pair<MediaSourceSelection, bool>> openings;
    std::function<void()> onOpening;
};

BookmarkFolderNode sidebarFolderNode(const QString& id, const QString& path,
                                     std::vector<BookmarkFolderNode> children = {})
{
    BookmarkFolderNode node;
    node.id = id;
    node.displayName = QFileInfo(path).fileName();
    node.containerRawValue = path;
    node.childrenLoaded = !children.empty();
    node.children = std::move(children);
    return node;
}

} // namespace

TEST(SourceSessionSidebarNodes, NothingToOpenEndsAtOnce)
{
    SidebarHarness h;
    h.open({}, SourceSidebarNodeKind::bookmark);
    h.open({QStringLiteral("bookmark:unknown"), QStringLiteral("nothing")}, SourceSidebarNodeKind::bookmark);
    EXPECT_TRUE(h.openings.empty());
}

// Folders of saved folders open in the given order, each in a tab of its
// own; a saved folder that was never expanded opens by its root id.
TEST(SourceSessionSidebarNodes, SavedFoldersOpenInOrderAlsoBeforeTheirTreeIsLoaded)
{
    SidebarHarness h;
    const auto trips = h.saveFolder(QStringLiteral("Trips"));
    const auto archive = h.saveFolder(QStringLiteral("Archive"));
    QDir().mkpath(trips.urlPath + QStringLiteral("/Rome"));
    QDir().mkpath(trips.urlPath + QStringLiteral("/Oslo"));
    BookmarkFolderNode tree = BookmarkFolderNode::savedFolderRoot(trips);
    tree.childrenLoaded = true;
    tree.children = {sidebarFolderNode(QStringLiteral("folder:rome"), trips.urlPath + QStringLiteral("/Rome")),
                     sidebarFolderNode(QStringLiteral("folder:oslo"), trips.urlPath + QStringLiteral("/Oslo"))};
    h.sidebar->setBookmarkFolderNodes({{trips.id, tree}});

    const QString archiveRoot = BookmarkFolderNode::savedFolderRootID(archive.id);
    h.open({QStringLiteral("folder:oslo"), QStringLiteral("missing"), QStringLiteral("folder:rome"), archiveRoot},
           SourceSidebarNodeKind::bookmark, std::nullopt, true);
    EXPECT_EQ(h.openedIDs(), (QStringList{QStringLiteral("folder:oslo:recursive"),
                                          QStringLiteral("folder:rome:recursive"), archiveRoot + ":recursive"}));
    EXPECT_EQ(h.openings[0].first.title, QStringLiteral("Oslo"));
    EXPECT_EQ(h.openings[2].first.title, QStringLiteral("Archive"));
    EXPECT_EQ(h.openings[2].first.displayPath, archive.urlPath);

    // The explicit choice wins over the default.
    h.openings.clear();
    h.open({archiveRoot}, SourceSidebarNodeKind::bookmark, false, true);
    EXPECT_EQ(h.openedIDs(), QStringList{archiveRoot});
}

// A second node is opened only after the first one's opening returned, and
// the node after a cancellation is never looked up.
TEST(SourceSessionSidebarNodes, CancellingTheTaskStopsBeforeTheNextNode)
{
    SidebarHarness h;
    const auto a = h.saveFolder(QStringLiteral("A"));
    const auto b = h.saveFolder(QStringLiteral("B"));
    const auto c = h.saveFolder(QStringLiteral("C"));
    const TabTaskHandle task = TabTask::make();
    h.onOpening = [&] {
        if (h.openings.size() == 2)
            task->cancel();
    };
    h.open({BookmarkFolderNode::savedFolderRootID(a.id), BookmarkFolderNode::savedFolderRootID(b.id),
            BookmarkFolderNode::savedFolderRootID(c.id)},
           SourceSidebarNodeKind::bookmark, std::nullopt, false, FTPSourceOpenMode::browseAndWatch, task);
    EXPECT_EQ(h.openedIDs(),
              (QStringList{BookmarkFolderNode::savedFolderRootID(a.id), BookmarkFolderNode::savedFolderRootID(b.id)}));
}

// A volume root with a DCIM folder opens that folder with its subfolders
// unless the caller chose otherwise.
TEST(SourceSessionSidebarNodes, VolumeNodesChooseTheFolderAndTheSubfolders)
{
    SidebarHarness h;
    const QString card = QDir::cleanPath(h.f.root.filePath(QStringLiteral("CARD")));
    const QString dcim = card + QStringLiteral("/DCIM");
    QDir().mkpath(dcim + QStringLiteral("/100CANON"));
    const QUrl cardURL = QUrl::fromLocalFile(card);
    auto volumeNode = [&](QString id, QString name, QUrl url, std::optional<QUrl> dcimURL, int depth) {
        VolumeNode node;
        node.id = std::move(id);
        node.name = std::move(name);
        node.url = std::move(url);
        node.dcimURL = std::move(dcimURL);
        node.kind = VolumeKind::sdCard;
        node.depth = depth;
        node.volumeRootURL = cardURL;
        return node;
    };
    const VolumeNode folder = volumeNode(QStringLiteral("volume:card/100CANON"), QStringLiteral("100CANON"),
                                         QUrl::fromLocalFile(dcim + QStringLiteral("/100CANON")), std::nullopt, 1);
    VolumeNode root =
        volumeNode(QStringLiteral("volume:card"), QStringLiteral("CARD"), cardURL, QUrl::fromLocalFile(dcim), 0);
    root.children.push_back(folder);
    const VolumeNode stray =
        volumeNode(QStringLiteral("volume:stray"), QStringLiteral("Stray"),
                   QUrl::fromLocalFile(h.f.root.filePath(QStringLiteral("elsewhere"))), std::nullopt, 1);
    root.children.push_back(stray);
    h.sidebar->setVolumeNodes({root});

    struct Case {
        QString nodeID;
        std::optional<bool> choice;
        bool byDefault;
        QString expectedID;
        QString expectedTitle;
    };
    const std::vector<Case> cases{
        {root.id, std::nullopt, false, "filesystem:" + dcim + ":recursive=true", QStringLiteral("DCIM")},
        {root.id, false, true, "filesystem:" + dcim + ":recursive=false", QStringLiteral("DCIM")},
        {root.id, true, false, "filesystem:" + card + ":recursive=true", QStringLiteral("CARD")},
        {folder.id, std::nullopt, false, "filesystem:" + dcim + "/100CANON:recursive=false",
         QStringLiteral("100CANON")},
        {folder.id, std::nullopt, true, "filesystem:" + dcim + "/100CANON:recursive=true", QStringLiteral("100CANON")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.expectedID.toStdString());
        h.openings.clear();
        h.open({test.nodeID}, SourceSidebarNodeKind::volume, test.choice, test.byDefault);
        ASSERT_EQ(h.openings.size(), 1u);
        EXPECT_EQ(h.openings[0].first.id, test.expectedID);
        EXPECT_EQ(h.openings[0].first.title, test.expectedTitle);
    }

    // A folder outside its volume is refused with the sidebar's message and
    // the next node still opens.
    h.openings.clear();
    h.open({stray.id, folder.id}, SourceSidebarNodeKind::volume);
    EXPECT_EQ(h.openedIDs(), QStringList{"filesystem:" + dcim + "/100CANON:recursive=false"});
    EXPECT_EQ(h.sidebar->errorMessage(), QStringLiteral("Could not resolve the selected volume folder."));
}

TEST(SourceSessionSidebarNodes, RemoteServerFoldersFollowTheOpenMode)
{
    SidebarHarness h;
    persistence::FTPServerRecord server;
    server.id = QUuid::createUuid();
    server.name = QStringLiteral("Studio");
    FTPSourceNode child{QStringLiteral("ftp-node:shoots/day1"),
                        {{kestrum::MediaEndpointKind::ftp, QStringLiteral("s")}, QStringLiteral("/shoots/day1")},
                        QStringLiteral("day1"),
                        1,
                        server,
                        {}};
    FTPSourceNode root{QStringLiteral("ftp-node:shoots"),
                       {{kestrum::MediaEndpointKind::ftp, QStringLiteral("s")}, QStringLiteral("/shoots")},
                       QStringLiteral("shoots"),
                       0,
                       server,
                       {child}};
    h.sidebar->setFTPSourceNodes({root});
    const QString serverText = server.id.toString(QUuid::WithoutBraces).toLower();

    h.open({root.id, child.id}, SourceSidebarNodeKind::ftp, std::nullopt, true, FTPSourceOpenMode::browseAndWatch);
    h.open({child.id}, SourceSidebarNodeKind::ftp, std::nullopt, true, FTPSourceOpenMode::watchNewOnly);
    h.open({child.id}, SourceSidebarNodeKind::ftp, true, false, FTPSourceOpenMode::watchNewOnly);
    EXPECT_EQ(h.openedIDs(), (QStringList{"ftp:" + serverText + ":/shoots:browseAndWatch:recursive",
                                          "ftp:" + serverText + ":/shoots/day1:browseAndWatch:recursive",
                                          "ftp:" + serverText + ":/shoots/day1:watchNewOnly",
                                          "ftp:" + serverText + ":/shoots/day1:watchNewOnly:recursive"}));
    EXPECT_EQ(h.openings[0].first.title, QStringLiteral("Studio"));
    EXPECT_EQ(h.openings[1].first.title, QStringLiteral("Studio \u2014 day1"));
    EXPECT_EQ(h.openings[1].first.displayPath, QStringLiteral("/shoots/day1"));
    const auto& source = std::get<MediaSourceSelection::FTP>(h.openings[2].first.source);
    EXPECT_EQ(source.serverID, server.id);
    EXPECT_EQ(source.mode, FTPSourceOpenMode::watchNewOnly);
    EXPECT_FALSE(source.isRecursive);
}

// Only All Photos, albums and smart albums open.
TEST(SourceSessionSidebarNodes, PhotosLibraryNodesOpenAlbumsAndAllPhotosOnly)
{
    SidebarHarness h;
    using Kind = kestrum::MediaEndpointContainerNodeKind;
    auto node = [](QString id, Kind kind, std::optional<QString> container, bool isSection = false,
                   bool isAllPhotos = false) {
        ApplePhotosContainerNode value;
        value.id = std::move(id);
        value.displayName = value.id.toUpper();
        value.kind = kind;
        value.containerRawValue = std::move(container);
        value.isVirtualSection = isSection;
        value.isAllPhotos = isAllPhotos;
        return value;
    };
    ApplePhotosContainerNode library = node(QStringLiteral("section.library"), Kind::folder, std::nullopt, true);
    library.children = {node(QStringLiteral("allPhotos"), Kind::folder, std::nullopt, false, true),
                        node(QStringLiteral("smart.favorites"), Kind::smartAlbum, QStringLiteral("fav-id"))};
    ApplePhotosContainerNode trips = node(QStringLiteral("folder:trips"), Kind::folder, QStringLiteral("trips-id"));
    trips.children = {node(QStringLiteral("album:rome"), Kind::album, QStringLiteral("rome-id")),
                      node(QStringLiteral("album:blank"), Kind::album, std::nullopt)};
    h.sidebar->setApplePhotosNodes({library, trips});

    h.open({QStringLiteral("section.library"), QStringLiteral("allPhotos"), QStringLiteral("folder:trips"),
            QStringLiteral("album:blank"), QStringLiteral("album:rome"), QStringLiteral("smart.favorites")},
           SourceSidebarNodeKind::applePhotos, true, true);
    EXPECT_EQ(h.openedIDs(), (QStringList{QStringLiteral("allPhotos"), QStringLiteral("album:rome"),
                                          QStringLiteral("smart.favorites")}));
    using Scope = kestrum::ApplePhotosEndpointScope;
    auto scopeOf = [&](std::size_t index) {
        return std::get<MediaSourceSelection::ApplePhotos>(h.openings[index].first.source).scope.value;
    };
    EXPECT_TRUE(std::holds_alternative<Scope::AllPhotos>(scopeOf(0)));
    EXPECT_EQ(std::get<Scope::Album>(scopeOf(1)).localIdentifier, QStringLiteral("rome-id"));
    EXPECT_EQ(std::get<Scope::SmartAlbum>(scopeOf(2)).localIdentifier, QStringLiteral("fav-id"));
    EXPECT_EQ(h.openings[1].first.title, QStringLiteral("ALBUM:ROME"));
}

TEST(SourceSessionSidebarNodes, CamerasAreMatchedByTheirNodeID)
{
    SidebarHarness h;
    auto discovery = std::make_unique<FakeCameraDiscovery>();
    FakeCameraDiscovery* fake = discovery.get();
    auto service = std::make_shared<ConnectedCameraService>(std::move(discovery),
                                                            std::make_unique<CameraPendingEndpointFactory>());
    service->startDiscovery();
    CameraDevice device;
    device.name = QStringLiteral("EOS R5");
    device.uuidText = QStringLiteral("cam-1");
    device.portPath = QStringLiteral("usb:001,004");
    fake->add(device);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service->cameras().empty(); }, 5000));
    h.sidebar->setCameraService(service);
    const ConnectedCamera camera = service->cameras().front();

    h.open({QStringLiteral("camera:unknown"), QStringLiteral("camera:") + camera.id}, SourceSidebarNodeKind::camera,
           true, true);
    ASSERT_EQ(h.openings.size(), 1u);
    EXPECT_EQ(h.openings[0].first.id, QStringLiteral("camera:") + camera.id);
    EXPECT_EQ(h.openings[0].first.title, QStringLiteral("EOS R5"));
    EXPECT_EQ(std::get<MediaSourceSelection::Camera>(h.openings[0].first.source).camera.endpoint, camera.endpoint);
}

// An unmounted location is connected for its first folder; the later ones
// find it mounted. A failed connection skips only that folder, and the next
// folder of the location tries again.
TEST(SourceSessionSidebarNodes, NetworkFoldersConnectTheirLocationFirst)
{
    SidebarHarness h;
    const QString share = QDir::cleanPath(h.f.root.filePath(QStringLiteral("share")));
    QDir().mkpath(share + QStringLiteral("/a"));
    QDir().mkpath(share + QStringLiteral("/b"));
    persistence::NetworkLocationRecord location{QUuid::createUuid(), QStringLiteral("smb://nas/share"), 0};
    h.store.networkLocations->add(location);
    const QString rootID = BookmarkFolderNode::networkLocationRootID(location.id);
    BookmarkFolderNode root = sidebarFolderNode(rootID, share,
                                                {sidebarFolderNode(QStringLiteral("net:a"), share + "/a"),
                                                 sidebarFolderNode(QStringLiteral("net:b"), share + "/b")});
    h.sidebar->setNetworkLocationNodes({{location.id, root}});

    h.open({QStringLiteral("net:a"), QStringLiteral("net:b")}, SourceSidebarNodeKind::networkLocation);
    const QString locationText = location.id.toString(QUuid::WithoutBraces);
    EXPECT_EQ(h.openedIDs(), (QStringList{"network:" + locationText + ":" + share + "/a:recursive=false",
                                          "network:" + locationText + ":" + share + "/b:recursive=false"}));
    EXPECT_EQ(h.sidebar->connectionAttempts, 1);
    EXPECT_EQ(h.sidebar->networkLocationResolutions().value(location.id), QUrl::fromLocalFile(share));

    // Not mounted: each folder tries to connect, none opens.
    h.openings.clear();
    h.sidebar->setNetworkLocationResolution(location.id, std::nullopt);
    root.containerRawValue = h.f.root.filePath(QStringLiteral("unmounted"));
    h.sidebar->setNetworkLocationNodes({{location.id, root}});
    h.open({QStringLiteral("net:a"), QStringLiteral("net:b")}, SourceSidebarNodeKind::networkLocation);
    EXPECT_TRUE(h.openings.empty());
    EXPECT_EQ(h.sidebar->connectionAttempts, 3);
    EXPECT_EQ(h.sidebar->errorMessage(), QStringLiteral("The NAS is not connected."));
}

// The single-node openings of the sidebar rows.
TEST(SourceSessionSidebarNodes, SingleNodesOpenWithTheGivenTabChoice)
{
    SidebarHarness h;
    const QString share = QDir::cleanPath(h.f.root.filePath(QStringLiteral("share")));
    QDir().mkpath(share + QStringLiteral("/a"));
    persistence::NetworkLocationRecord location{QUuid::createUuid(), QStringLiteral("smb://nas/share"), 0};
    h.store.networkLocations->add(location);
    h.sidebar->setNetworkLocationNodes(
        {{location.id, sidebarFolderNode(BookmarkFolderNode::networkLocationRootID(location.id), share,
                                         {sidebarFolderNode(QStringLiteral("net:a"), share + "/a")})}});

    bool done = false;
    SourceSessionCoordinator::openNetworkLocationNode(QStringLiteral("net:a"), location.id, true, false, h.f.context,
                                                      [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    ASSERT_EQ(h.openings.size(), 1u);
    EXPECT_FALSE(h.openings[0].second);
    EXPECT_TRUE(h.openings[0].first.id.endsWith(QStringLiteral("/a:recursive=true")));

    ApplePhotosContainerNode album;
    album.id = QStringLiteral("album:x");
    album.displayName = QStringLiteral("X");
    album.kind = kestrum::MediaEndpointContainerNodeKind::album;
    album.containerRawValue = QStringLiteral("x-id");
    SourceSessionCoordinator::openApplePhotosNode(album, true, h.f.context);
    album.containerRawValue.reset();
    SourceSessionCoordinator::openApplePhotosNode(album, true, h.f.context);
    ASSERT_EQ(h.openings.size(), 2u);
    EXPECT_EQ(h.openings[1].first.id, QStringLiteral("album:x"));
    EXPECT_TRUE(h.openings[1].second);
}

// The sidebar's add-folder command saves the chosen folder and opens
// nothing; before the saved folders are loaded it only says so.
TEST(SourceSessionSidebarNodes, AddingAFolderToTheSidebarSavesItAndOpensNothing)
{
    SidebarHarness h;
    QDir().mkpath(h.f.root.filePath(QStringLiteral("Card/DCIM")));
    QDir().mkpath(h.f.root.filePath(QStringLiteral("Card/MISC")));
    std::vector<FolderPickerRequest> requests;
    std::optional<ChosenFolder> answer;
    h.f.coordinator.setFolderChooser([&](const FolderPickerRequest& request) {
        requests.push_back(request);
        return answer;
    });
    const auto tabsBefore = h.f.tabManager.tabs();

    h.f.coordinator.chooseFolderForSidebar(true, h.f.context);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].prompt, QStringLiteral("Add"));
    EXPECT_EQ(requests[0].message, QStringLiteral("Choose a folder to add to the sidebar."));
    EXPECT_TRUE(requests[0].includesSubfolders);
    EXPECT_TRUE(h.sidebar->bookmarks().empty()) << "a cancelled picker adds nothing";

    answer = ChosenFolder{QUrl::fromLocalFile(h.f.root.filePath(QStringLiteral("Card/MISC/../DCIM"))), true};
    bool done = false;
    h.f.coordinator.chooseFolderForSidebar(true, h.f.context, [&] { done = true; });
    EXPECT_TRUE(done);
    const auto saved = h.sidebar->bookmarks();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, QStringLiteral("DCIM"));
    EXPECT_EQ(saved[0].urlPath, QDir::cleanPath(h.f.root.filePath(QStringLiteral("Card/DCIM"))));
    EXPECT_TRUE(saved[0].isRecursive);
    EXPECT_FALSE(saved[0].bookmarkData.isEmpty());
    EXPECT_TRUE(h.openings.empty());
    EXPECT_EQ(h.f.tabManager.tabs(), tabsBefore);
    // The saved folder opens from the sidebar like any other.
    h.open({BookmarkFolderNode::savedFolderRootID(saved[0].id)}, SourceSidebarNodeKind::bookmark);
    EXPECT_EQ(h.openings.size(), 1u);

    auto unloaded = std::make_shared<SourceSidebarState>();
    h.f.context.sourceSidebarState = unloaded;
    h.f.coordinator.chooseFolderForSidebar(false, h.f.context);
    EXPECT_EQ(unloaded->errorMessage(), QStringLiteral("Bookmarks are still loading. Please try again."));
}
