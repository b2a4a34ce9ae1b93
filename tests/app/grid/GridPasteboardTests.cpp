#include "app/grid/GridPasteboard.h"

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/PathText.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;
using kestrum::MediaAssetKind;
using kestrum::MediaEndpointKind;

namespace {

const kestrum::MediaEndpointID pasteboardEndpoint{QStringLiteral("folder")};

struct AssetSpec {
    QString name;
    MediaAssetKind kind;
};

// An item of the folder endpoint whose assets are the files `assets` in
// `folder`, in that order (the files need not exist).
kestrum::Cullable folderItem(const QString& folder, const std::vector<AssetSpec>& assets)
{
    kestrum::Cullable item;
    item.ref = kestrum::CullableRef{pasteboardEndpoint, kestrum::fileURLText(folder + QStringLiteral("/A"))};
    item.baseName = QStringLiteral("A");
    for (const AssetSpec& asset : assets)
        item.assets.emplace_back(
            kestrum::MediaAssetRef{pasteboardEndpoint, kestrum::fileURLText(folder + "/" + asset.name)}, asset.kind);
    return item;
}

GridDragPayload pasteboardPayload(std::optional<QStringList> refs = std::nullopt)
{
    return GridDragPayload{QUuid::fromString(QStringLiteral("0B8E51A6-2C4D-4E1F-9A3B-5C6D7E8F9012")),
                           QStringLiteral("file:///photos/A"), MediaEndpointKind::filesystem, true, std::move(refs)};
}

QStringList fileNames(const QList<QUrl>& urls)
{
    QStringList names;
    for (const QUrl& url : urls)
        names << QFileInfo(url.toLocalFile()).fileName();
    return names;
}

QStringList itemFileNames(const std::vector<GridPasteboardItem>& items)
{
    QStringList names;
    for (const GridPasteboardItem& item : items)
        names << (item.fileURL ? QFileInfo(item.fileURL->toLocalFile()).fileName() : QStringLiteral("-"));
    return names;
}

} // namespace

TEST(GridPasteboard, WholeItemCarriesItsFilesInAssetOrderWithThePayloadOnTheFirst)
{
    test::TempFolder folder;
    for (const char* name : {"A.CR3", "A.JPG", "A.xmp"})
        folder.write(name, "x");
    const kestrum::Cullable item = folderItem(
        folder.path(),
        {{"A.CR3", MediaAssetKind::raw}, {"A.JPG", MediaAssetKind::processed}, {"A.xmp", MediaAssetKind::xmp}});
    const GridDragPayload payload = pasteboardPayload();

    const std::vector<GridPasteboardItem> items = GridPasteboard::pasteboardItems(payload, item);
    EXPECT_EQ(itemFileNames(items), (QStringList{"A.CR3", "A.JPG", "A.xmp"}));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].payload, payload.encoded());
    EXPECT_FALSE(items[1].payload);
    EXPECT_FALSE(items[2].payload);
    EXPECT_EQ(items[0].fileURL, QUrl::fromLocalFile(folder.filePath("A.CR3")));

    // The drag's data: the payload once, every file as a URI.
    const auto data = GridPasteboard::mimeData(items);
    EXPECT_EQ(data->data(GridDragPayload::mimeType), payload.encoded());
    EXPECT_EQ(fileNames(data->urls()), (QStringList{"A.CR3", "A.JPG", "A.xmp"}));
    EXPECT_EQ(GridPasteboard::payloads(*data), std::vector<GridDragPayload>{payload});
    EXPECT_EQ(GridPasteboard::fileURLs(*data), data->urls());
}

TEST(GridPasteboard, SidecarsFollowTheRawFilesOnlyForWholeItems)
{
    const struct Case {
        const char* name;
        QStringList files; // made in the folder
        std::vector<AssetSpec> assets;
        bool limitedToAssets;
        QStringList expected;
    } cases[] = {
        {"limited drag leaves the sidecar out",
         {"A.CR3", "A.JPG", "A.xmp"},
         {{"A.CR3", MediaAssetKind::raw}, {"A.JPG", MediaAssetKind::processed}, {"A.xmp", MediaAssetKind::xmp}},
         true,
         {"A.CR3", "A.JPG"}},
        {"no RAW file, no sidecar, not even its own",
         {"A.JPG", "A.xmp"},
         {{"A.JPG", MediaAssetKind::processed}, {"A.xmp", MediaAssetKind::xmp}},
         false,
         {"A.JPG"}},
        {"sidecar found beside the RAW without being an asset",
         {"A.CR3", "A.xmp"},
         {{"A.CR3", MediaAssetKind::raw}},
         false,
         {"A.CR3", "A.xmp"}},
        {"upper-case sidecar", {"A.CR3", "A.XMP"}, {{"A.CR3", MediaAssetKind::raw}}, false, {"A.CR3", "A.XMP"}},
        {"sidecar named after the whole file",
         {"A.CR3", "A.CR3.xmp"},
         {{"A.CR3", MediaAssetKind::raw}},
         false,
         {"A.CR3", "A.CR3.xmp"}},
        {"every candidate, in candidate order",
         {"A.CR3", "A.CR3.XMP", "A.CR3.xmp", "A.XMP", "A.xmp"},
         {{"A.CR3", MediaAssetKind::raw}},
         false,
         {"A.CR3", "A.xmp", "A.XMP", "A.CR3.xmp", "A.CR3.XMP"}},
        {"sidecar asset and candidate name one file",
         {"A.CR3", "A.xmp"},
         {{"A.CR3", MediaAssetKind::raw}, {"A.xmp", MediaAssetKind::xmp}},
         false,
         {"A.CR3", "A.xmp"}},
        {"companion, thumbnail and unsupported never travel",
         {"A.CR3", "A.pp3", "A.THM", "A.bin"},
         {{"A.CR3", MediaAssetKind::raw},
          {"A.pp3", MediaAssetKind::companion},
          {"A.THM", MediaAssetKind::thumbnail},
          {"A.bin", MediaAssetKind::unsupported}},
         false,
         {"A.CR3"}},
        {"missing files are left out",
         {"A.JPG"},
         {{"A.CR3", MediaAssetKind::raw}, {"A.JPG", MediaAssetKind::processed}, {"A.MOV", MediaAssetKind::video}},
         false,
         {"A.JPG"}},
        {"a video travels", {"A.MOV"}, {{"A.MOV", MediaAssetKind::video}}, false, {"A.MOV"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        test::TempFolder folder;
        for (const QString& name : testCase.files)
            folder.write(name, "x");
        const kestrum::Cullable item = folderItem(folder.path(), testCase.assets);
        const auto payload =
            pasteboardPayload(testCase.limitedToAssets ? std::optional(QStringList{"r"}) : std::nullopt);
        EXPECT_EQ(itemFileNames(GridPasteboard::pasteboardItems(payload, item)), testCase.expected);
    }
}

TEST(GridPasteboard, OneFileReachedByTwoNamesIsListedOnce)
{
    // A second name for one file stands in for "A.xmp" and "A.XMP" naming one
    // file on a case-insensitive volume.
    test::TempFolder folder;
    folder.write("A.CR3", "x");
    const QString sidecar = folder.write("A.xmp", "x");
    ASSERT_EQ(::link(QFile::encodeName(sidecar).constData(), QFile::encodeName(folder.filePath("A.XMP")).constData()),
              0);
    const kestrum::Cullable item = folderItem(folder.path(), {{"A.CR3", MediaAssetKind::raw}});
    EXPECT_EQ(fileNames(GridPasteboard::draggedFileURLs(item, true)), (QStringList{"A.CR3", "A.xmp"}));
}

TEST(GridPasteboard, ItemWithoutFilesCarriesOnlyThePayload)
{
    test::TempFolder folder;
    const kestrum::Cullable missing = folderItem(folder.path(), {{"A.CR3", MediaAssetKind::raw}});
    kestrum::Cullable remote;
    remote.ref = kestrum::CullableRef{pasteboardEndpoint, QStringLiteral("ftp://host/A.JPG")};
    remote.assets.emplace_back(kestrum::MediaAssetRef{pasteboardEndpoint, QStringLiteral("ftp://host/A.JPG")},
                               MediaAssetKind::processed);
    const GridDragPayload payload = pasteboardPayload();
    for (const kestrum::Cullable* item : std::array<const kestrum::Cullable*, 2>{&missing, &remote}) {
        const std::vector<GridPasteboardItem> items = GridPasteboard::pasteboardItems(payload, *item);
        EXPECT_EQ(items, (std::vector<GridPasteboardItem>{{payload.encoded(), std::nullopt}}));
        const auto data = GridPasteboard::mimeData(items);
        EXPECT_FALSE(data->hasUrls());
        EXPECT_EQ(GridPasteboard::payloads(*data), std::vector<GridDragPayload>{payload});
    }
}

TEST(GridPasteboard, ReadsEachPayloadOnceAndPassesOverWhatDoesNotDecode)
{
    const GridDragPayload first = pasteboardPayload();
    GridDragPayload second = pasteboardPayload(QStringList{"file:///photos/A.JPG"});
    second.cullableRefRawValue = QStringLiteral("file:///photos/B");

    // Two dragged items, the first one twice.
    std::vector<GridPasteboardItem> items{{first.encoded(), QUrl::fromLocalFile("/photos/A.CR3")},
                                          {std::nullopt, QUrl::fromLocalFile("/photos/A.JPG")},
                                          {second.encoded(), std::nullopt},
                                          {first.encoded(), std::nullopt}};
    const auto data = GridPasteboard::mimeData(items);
    EXPECT_EQ(GridPasteboard::payloads(*data), (std::vector<GridDragPayload>{first, second}));

    QMimeData garbled;
    garbled.setData(GridDragPayload::mimeType, "{\"sourceTabID\":1}\n\nnot json\n" + second.encoded() + "\n");
    EXPECT_EQ(GridPasteboard::payloads(garbled), std::vector<GridDragPayload>{second});

    QMimeData foreign;
    foreign.setUrls({QUrl::fromLocalFile("/photos/A.CR3")});
    EXPECT_TRUE(GridPasteboard::payloads(foreign).empty());
}

TEST(GridPasteboard, FileURLsAreLocalStandardizedAndDistinct)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/photos/day/../A.CR3"), QUrl(QStringLiteral("https://example.org/A.JPG")),
                  QUrl::fromLocalFile("/photos/A.CR3"), QUrl::fromLocalFile("/photos//B.JPG/")});
    EXPECT_EQ(GridPasteboard::fileURLs(data),
              (QList<QUrl>{QUrl::fromLocalFile("/photos/A.CR3"), QUrl::fromLocalFile("/photos/B.JPG")}));
    EXPECT_TRUE(GridPasteboard::fileURLs(QMimeData()).isEmpty());
}

TEST(GridPasteboard, SameVolumeFollowsTheDeviceNumber)
{
    test::TempFolder folder;
    const QString file = folder.write("A.CR3", "x");
    EXPECT_TRUE(GridPasteboard::isOnSameVolume(QUrl::fromLocalFile(file), QUrl::fromLocalFile(folder.path())));
    EXPECT_FALSE(GridPasteboard::isOnSameVolume(QUrl::fromLocalFile(folder.filePath("gone.CR3")),
                                                QUrl::fromLocalFile(folder.path())));
    EXPECT_FALSE(
        GridPasteboard::isOnSameVolume(QUrl(QStringLiteral("ftp://host/A.CR3")), QUrl::fromLocalFile(folder.path())));

    // /dev/shm is a memory file system of its own on Linux.
    QTemporaryDir other(QStringLiteral("/dev/shm/vantrel-volume-XXXXXX"));
    struct stat here {
    }, there{};
    if (!other.isValid() || ::stat(QFile::encodeName(folder.path()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to test against";
    EXPECT_FALSE(GridPasteboard::isOnSameVolume(QUrl::fromLocalFile(file), QUrl::fromLocalFile(other.path())));
}

TEST(GridPasteboard, FolderDropOperationRefusesDropsIntoThemselvesAndMovesWithinAVolume)
{
    test::TempFolder root;
    QDir(root.path()).mkpath("a/b/c");
    QDir(root.path()).mkpath("a/bc");
    const QString file = root.write("a/b/file.jpg", "x");
    ASSERT_EQ(::symlink(QFile::encodeName(root.filePath("a/b")).constData(),
                        QFile::encodeName(root.filePath("link")).constData()),
              0);
    auto url = [&](const QString& relative) { return QUrl::fromLocalFile(root.filePath(relative)); };

    const struct Case {
        const char* name;
        QList<QUrl> files;
        QUrl destination;
        bool altHeld;
        Qt::DropAction expected;
    } cases[] = {
        {"no files", {}, url("a"), false, Qt::IgnoreAction},
        {"folder onto itself", {url("a/b")}, url("a/b"), false, Qt::IgnoreAction},
        {"folder onto its own subfolder", {url("a/b")}, url("a/b/c"), false, Qt::IgnoreAction},
        {"folder onto the folder holding it", {url("a/b")}, url("a"), false, Qt::IgnoreAction},
        {"file onto its own folder", {QUrl::fromLocalFile(file)}, url("a/b"), false, Qt::IgnoreAction},
        {"file onto its folder through a link", {QUrl::fromLocalFile(file)}, url("link"), false, Qt::IgnoreAction},
        {"one of several refused", {url("a/bc"), url("a/b")}, url("a/b/c"), false, Qt::IgnoreAction},
        {"a/b onto a/bc is not its subfolder", {url("a/b")}, url("a/bc"), false, Qt::MoveAction},
        {"same volume with Alt", {url("a/b")}, url("a/bc"), true, Qt::CopyAction},
        {"file into another folder", {QUrl::fromLocalFile(file)}, url("a/bc"), false, Qt::MoveAction},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(GridPasteboard::folderDropOperation(testCase.files, testCase.destination, testCase.altHeld),
                  testCase.expected);
    }

    QTemporaryDir other(QStringLiteral("/dev/shm/vantrel-drop-XXXXXX"));
    struct stat here {
    }, there{};
    if (!other.isValid() || ::stat(QFile::encodeName(root.path()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to test against";
    QDir(other.path()).mkpath("dest");
    const QUrl elsewhere = QUrl::fromLocalFile(QDir(other.path()).filePath("dest"));
    EXPECT_EQ(GridPasteboard::folderDropOperation({QUrl::fromLocalFile(file)}, elsewhere, false), Qt::CopyAction);
    EXPECT_EQ(GridPasteboard::folderDropOperation({QUrl::fromLocalFile(file)}, elsewhere, true), Qt::MoveAction);
    // One file of this volume among files of the destination's: copied.
    const QString local = QDir(other.path()).filePath("local.jpg");
    QFile(local).open(QIODevice::WriteOnly);
    EXPECT_EQ(
        GridPasteboard::folderDropOperation({QUrl::fromLocalFile(local), QUrl::fromLocalFile(file)}, elsewhere, false),
        Qt::CopyAction);
}
