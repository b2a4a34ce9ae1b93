#include "app/sidebar/ApplePhotosContainerNode.h"
#include "app/state/MediaSourceSelection.h"
#include "app/state/MediaSourceSelectionBuilders.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/model/ScopedURL.h"

#include <QSet>

#include <gtest/gtest.h>

using vantrel::MediaSourceSelection;

namespace {

const QUuid kServerID("{3F2504E0-4F89-11D3-9A0C-0305E82C3301}");

MediaSourceSelection photosSelection(kestrum::ApplePhotosEndpointScope scope)
{
    return MediaSourceSelection{"album", "Trip", "Trip", MediaSourceSelection::ApplePhotos{std::move(scope)}};
}

MediaSourceSelection cameraSelection()
{
    return vantrel::makeCameraSelection(vantrel::ConnectedCamera{"0x1234", "EOS R5", "camera", nullptr});
}

} // namespace

TEST(MediaSourceSelection, IdentifierAndLocalSourceIdentifierForms)
{
    struct Case {
        const char* name;
        MediaSourceSelection selection;
        QString id;
        std::optional<QString> localSourceIdentifier;
    };
    const Case cases[] = {
        {"recursive volume folder",
         vantrel::makeFolderSelection(QUrl::fromLocalFile("/Volumes/Card/DCIM"), std::nullopt, true),
         "filesystem:/Volumes/Card/DCIM:recursive=true", "filesystem:/Volumes/Card/DCIM|recursive:true"},
        {"shallow folder given with a trailing slash",
         vantrel::makeFolderSelection(QUrl("file:///Photos/Shoot/"), std::nullopt, false),
         "filesystem:/Photos/Shoot:recursive=false", "filesystem:/Photos/Shoot|recursive:false"},
        {"folder with dot components keeps them in the id only",
         vantrel::makeFolderSelection(QUrl::fromLocalFile("/Photos/./Shoot/../Edits"), std::nullopt, false),
         "filesystem:/Photos/./Shoot/../Edits:recursive=false", "filesystem:/Photos/Edits|recursive:false"},
        {"folder with a space",
         vantrel::makeFolderSelection(QUrl::fromLocalFile("/Photos/My Shoot"), std::nullopt, true),
         "filesystem:/Photos/My Shoot:recursive=true", "filesystem:/Photos/My Shoot|recursive:true"},
        {"FTP watching new files only",
         vantrel::makeFTPFolderSelection(kServerID, "Studio", "/", "/incoming",
                                         vantrel::FTPSourceOpenMode::watchNewOnly, false),
         "ftp:3f2504e0-4f89-11d3-9a0c-0305e82c3301:/incoming:watchNewOnly",
         "ftp:3f2504e0-4f89-11d3-9a0c-0305e82c3301:/incoming"},
        {"FTP watching new files only, recursive",
         vantrel::makeFTPFolderSelection(kServerID, "Studio", "/", "/incoming",
                                         vantrel::FTPSourceOpenMode::watchNewOnly, true),
         "ftp:3f2504e0-4f89-11d3-9a0c-0305e82c3301:/incoming:watchNewOnly:recursive",
         "ftp:3f2504e0-4f89-11d3-9a0c-0305e82c3301:/incoming|recursive:true"},
        {"FTP browsing",
         vantrel::makeFTPFolderSelection(kServerID, "Studio", "/", "/", vantrel::FTPSourceOpenMode::browseAndWatch,
                                         false),
         "ftp:3f2504e0-4f89-11d3-9a0c-0305e82c3301:/:browseAndWatch", "ftp:3f2504e0-4f89-11d3-9a0c-0305e82c3301:/"},
        {"all photos", photosSelection({kestrum::ApplePhotosEndpointScope::AllPhotos{}}), "album", std::nullopt},
        {"album", photosSelection({kestrum::ApplePhotosEndpointScope::Album{"A1/L0/001"}}), "album",
         "applePhotos:album:A1/L0/001"},
        {"smart album", photosSelection({kestrum::ApplePhotosEndpointScope::SmartAlbum{"S9"}}), "album",
         "applePhotos:smartAlbum:S9"},
        {"camera", cameraSelection(), "camera:0x1234", "camera:0x1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.selection.id, c.id);
        EXPECT_EQ(c.selection.localSourceIdentifier(), c.localSourceIdentifier);
    }
}

TEST(MediaSourceSelection, SourceDisplayNameIsTheFolderNameElseTheTitle)
{
    auto savedFolder =
        vantrel::makeFolderSelection(QUrl::fromLocalFile("/Volumes/Work/2024-05 Wedding/"), std::nullopt, false);
    savedFolder.title = "Client work";
    EXPECT_EQ(savedFolder.sourceDisplayName(), "2024-05 Wedding");
    EXPECT_EQ(savedFolder.title, "Client work");

    const auto root = vantrel::makeFolderSelection(QUrl::fromLocalFile("/"), std::nullopt, false);
    EXPECT_EQ(root.sourceDisplayName(), "/");

    auto ftp = vantrel::makeFTPFolderSelection(kServerID, "Studio", "/", "/incoming/today",
                                               vantrel::FTPSourceOpenMode::browseAndWatch, false);
    EXPECT_EQ(ftp.sourceDisplayName(), "Studio — today");
    EXPECT_EQ(cameraSelection().sourceDisplayName(), "EOS R5");
    EXPECT_EQ(photosSelection({kestrum::ApplePhotosEndpointScope::AllPhotos{}}).sourceDisplayName(), "Trip");
}

TEST(MediaSourceSelection, SimilarityScopeKeyOnlyForFolders)
{
    const auto recursive = vantrel::makeFolderSelection(QUrl::fromLocalFile("/Photos/a/../Shoot"), std::nullopt, true);
    const auto shallow = vantrel::makeFolderSelection(QUrl::fromLocalFile("/Photos/a/../Shoot"), std::nullopt, false);
    const QChar separator(0x1F);
    EXPECT_EQ(recursive.similarityScopeKey(), "filesystem:/Photos/a/../Shoot:recursive=true" + QString(separator) +
                                                  "/Photos/Shoot" + separator + "recursive");
    ASSERT_TRUE(shallow.similarityScopeKey());
    EXPECT_TRUE(shallow.similarityScopeKey()->endsWith(QString(separator) + "shallow"));
    EXPECT_NE(recursive.similarityScopeKey(), shallow.similarityScopeKey());

    EXPECT_EQ(cameraSelection().similarityScopeKey(), std::nullopt);
    EXPECT_EQ(photosSelection({kestrum::ApplePhotosEndpointScope::AllPhotos{}}).similarityScopeKey(), std::nullopt);
    EXPECT_EQ(vantrel::makeFTPFolderSelection(kServerID, "Studio", "/", "/x",
                                              vantrel::FTPSourceOpenMode::browseAndWatch, true)
                  .similarityScopeKey(),
              std::nullopt);
}

TEST(MediaSourceSelection, PathComponentsDisplayText)
{
    struct Case {
        QString path;
        QString expected;
    };
    const Case cases[] = {
        {"/Volumes/Work/Pictures", "Volumes / Work / Pictures"},
        {"a/ /b", "a / b"},
        {"//a//b/", "a / b"},
        {" a \n/b", "a / b"},
        {"/", ""},
        {"", ""},
        {"  ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(vantrel::pathComponentsDisplayText(c.path), c.expected);
    }
}

TEST(MediaSourceSelection, HostQualifiedDisplayPath)
{
    struct Case {
        QString path;
        std::optional<QString> host;
        QString expected;
    };
    const Case cases[] = {
        {"Studio/Shoots", "Studio", "[Studio] / Shoots"},
        {"[Studio]/Shoots", "[Studio]", "[Studio] / Shoots"},
        {"[Studio]/Shoots", "Studio", "[Studio] / Shoots"},
        {"/", "Studio", "[Studio]"},
        {"", "Studio", "[Studio]"},
        {"/Studio/", "Studio", "[Studio]"},
        {"[Studio]", "Studio", "[Studio]"},
        {"Studios/Shoots", "Studio", "[Studio] / Studios / Shoots"},
        {"/Volumes/Work/Pictures", "Laptop", "[Laptop] / Volumes / Work / Pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(vantrel::hostQualifiedDisplayPath(c.path, c.host), c.expected);
    }
    // Without a host name, the name of this machine stands in.
    EXPECT_EQ(vantrel::hostQualifiedDisplayPath("/Volumes/Work/Pictures"),
              "[" + vantrel::currentMachineName() + "] / Volumes / Work / Pictures");
}

TEST(MediaSourceSelection, MachineNameIsTheTrimmedHostNameElseMac)
{
    EXPECT_EQ(vantrel::machineDisplayName("  \n"), "Mac");
    EXPECT_EQ(vantrel::machineDisplayName(""), "Mac");
    EXPECT_EQ(vantrel::machineDisplayName(" studio-pc\n"), "studio-pc");
    EXPECT_FALSE(vantrel::currentMachineName().isEmpty());
    EXPECT_EQ(vantrel::hostQualifiedDisplayPath("/Volumes/Work/Pictures", vantrel::machineDisplayName(" ")),
              "[Mac] / Volumes / Work / Pictures");
}

TEST(MediaSourceSelectionBuilders, FolderSelectionTitlesAndPaths)
{
    struct Case {
        QUrl url;
        QString title;
        QString displayPath;
    };
    const Case cases[] = {
        {QUrl::fromLocalFile("/Photos/Shoot"), "Shoot", "/Photos/Shoot"},
        {QUrl("file:///Photos/Shoot/"), "Shoot", "/Photos/Shoot"},
        {QUrl::fromLocalFile("/Photos/Shoot/.."), "..", "/Photos"},
        {QUrl::fromLocalFile("/"), "/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        const auto selection = vantrel::makeFolderSelection(c.url, std::nullopt, false);
        EXPECT_EQ(selection.title, c.title);
        EXPECT_EQ(selection.displayPath, c.displayPath);
    }
}

TEST(MediaSourceSelectionBuilders, FolderSelectionKeepsItsRoot)
{
    const QUrl folder = QUrl::fromLocalFile("/Photos/Shoot");
    const auto selection =
        vantrel::makeFolderSelection(folder, std::nullopt, true, kestrum::ScopedURL::AccessMode::direct);
    const auto& source = std::get<MediaSourceSelection::Filesystem>(selection.source);
    EXPECT_EQ(source.folderURL, folder);
    EXPECT_TRUE(source.isRecursive);
    ASSERT_TRUE(source.securityScopedRoot);
    EXPECT_EQ(source.securityScopedRoot->url(), folder);
    EXPECT_EQ(source.securityScopedRoot->accessMode(), kestrum::ScopedURL::AccessMode::direct);
    EXPECT_FALSE(source.securityScopedRoot->bookmarkData());
}

TEST(MediaSourceSelectionBuilders, SidebarIdentifierForms)
{
    const QUuid location("{0b8f6d3c-1111-4a2b-9c3d-abcdefabcdef}");
    EXPECT_EQ(vantrel::networkFolderSelectionID(location, "/Volumes/NAS/Shoots", true),
              "network:0B8F6D3C-1111-4A2B-9C3D-ABCDEFABCDEF:/Volumes/NAS/Shoots:recursive=true");
    EXPECT_EQ(vantrel::networkFolderSelectionID(location, "/Volumes/NAS", false),
              "network:0B8F6D3C-1111-4A2B-9C3D-ABCDEFABCDEF:/Volumes/NAS:recursive=false");
    EXPECT_EQ(vantrel::savedFolderSelectionID("bookmark:0B8F6D3C-1111-4A2B-9C3D-ABCDEFABCDEF", true),
              "bookmark:0B8F6D3C-1111-4A2B-9C3D-ABCDEFABCDEF:recursive");
    EXPECT_EQ(vantrel::savedFolderSelectionID("file:///Photos/Shoot/", false), "file:///Photos/Shoot/");

    const auto camera = cameraSelection();
    EXPECT_EQ(camera.title, "EOS R5");
    EXPECT_EQ(camera.displayPath, "EOS R5");
    EXPECT_EQ(std::get<MediaSourceSelection::Camera>(camera.source).camera.id, "0x1234");
}

TEST(MediaSourceSelectionBuilders, FTPTitles)
{
    struct Case {
        QString basePath;
        QString remotePath;
        QString title;
    };
    const Case cases[] = {
        {"/", "/", "Studio"},
        {"/shoots", "/shoots", "Studio"},
        {"/shoots", "/shoots/2024/day one", "Studio — day one"},
        {"/", "/incoming/", "Studio — incoming"},
        {"/shoots", "/", "Studio — /"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remotePath.toStdString());
        const auto selection = vantrel::makeFTPFolderSelection(kServerID, "Studio", c.basePath, c.remotePath,
                                                               vantrel::FTPSourceOpenMode::browseAndWatch, false);
        EXPECT_EQ(selection.title, c.title);
        EXPECT_EQ(selection.displayPath, c.remotePath);
        const auto& ftp = std::get<MediaSourceSelection::FTP>(selection.source);
        EXPECT_EQ(ftp.serverID, kServerID);
        EXPECT_EQ(ftp.remotePath, c.remotePath);
    }
}

TEST(MediaSourceSelectionBuilders, PhotosNodeSelections)
{
    vantrel::ApplePhotosContainerNode allPhotos;
    allPhotos.id = "allPhotos";
    allPhotos.displayName = "All Photos";
    allPhotos.isAllPhotos = true;

    vantrel::ApplePhotosContainerNode favorites;
    favorites.id = "smart.favorites";
    favorites.displayName = "Favorites";
    favorites.kind = kestrum::MediaEndpointContainerNodeKind::smartAlbum;
    favorites.containerRawValue = "SMART-FAV";

    vantrel::ApplePhotosContainerNode album;
    album.id = "album:ABC/L0/040";
    album.displayName = "Trip";
    album.kind = kestrum::MediaEndpointContainerNodeKind::album;
    album.containerRawValue = "ABC/L0/040";

    vantrel::ApplePhotosContainerNode albumWithoutContainer = album;
    albumWithoutContainer.containerRawValue.reset();

    const auto all = vantrel::makeApplePhotosNodeSelection(allPhotos);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->id, "allPhotos");
    EXPECT_EQ(all->title, "All Photos");
    EXPECT_EQ(all->displayPath, "All Photos");
    EXPECT_EQ(std::get<MediaSourceSelection::ApplePhotos>(all->source).scope,
              kestrum::ApplePhotosEndpointScope{kestrum::ApplePhotosEndpointScope::AllPhotos{}});

    const auto smart = vantrel::makeApplePhotosNodeSelection(favorites);
    ASSERT_TRUE(smart);
    EXPECT_EQ(smart->localSourceIdentifier(), "applePhotos:smartAlbum:SMART-FAV");

    const auto trip = vantrel::makeApplePhotosNodeSelection(album);
    ASSERT_TRUE(trip);
    EXPECT_EQ(trip->id, "album:ABC/L0/040");
    EXPECT_EQ(trip->localSourceIdentifier(), "applePhotos:album:ABC/L0/040");

    EXPECT_FALSE(vantrel::makeApplePhotosNodeSelection(albumWithoutContainer));
}

TEST(FTPSourceOpenMode, CodedAsItsRawText)
{
    using vantrel::FTPSourceOpenMode;
    EXPECT_EQ(kestrum::Json(FTPSourceOpenMode::watchNewOnly), kestrum::Json("watchNewOnly"));
    EXPECT_EQ(kestrum::Json("browseAndWatch").get<FTPSourceOpenMode>(), FTPSourceOpenMode::browseAndWatch);
    EXPECT_THROW(kestrum::Json("watchAll").get<FTPSourceOpenMode>(), kestrum::DecodingError);
    EXPECT_EQ(kestrum::enumFromString<FTPSourceOpenMode>(QStringLiteral("WatchNewOnly")), std::nullopt);
    const QSet<FTPSourceOpenMode> modes{FTPSourceOpenMode::browseAndWatch, FTPSourceOpenMode::watchNewOnly,
                                        FTPSourceOpenMode::browseAndWatch};
    EXPECT_EQ(modes.size(), 2);
}
