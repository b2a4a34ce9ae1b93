#include "app/sidebar/ApplePhotosContainerNode.h"
#include "app/sidebar/ApplePhotosContainerTree.h"

#include "Kestrum/endpoint/MediaSourceContainerBrowser.h"

#include <QHash>

#include <gtest/gtest.h>

using kestrum::MediaEndpointContainerNodeKind;
using kestrum::MediaSourceContainerNodeKind;
using vantrel::ApplePhotosContainerNode;
using Tint = vantrel::ApplePhotosContainerNode::Tint;

namespace {

kestrum::MediaSourceContainerID photosContainerID(const QString& raw)
{
    return {kestrum::PersistentMediaSourceID{kestrum::MediaEndpointKind::applePhotos, "system-library"}, raw};
}

kestrum::MediaSourceContainerNode browserNode(const QString& id, MediaSourceContainerNodeKind kind,
                                              std::optional<bool> hasChildren = false,
                                              std::optional<QString> parent = std::nullopt)
{
    kestrum::MediaSourceContainerNode node;
    node.id = photosContainerID(id);
    if (parent)
        node.parentID = photosContainerID(*parent);
    node.displayName = "Browser name of " + id;
    node.kind = kind;
    node.hasChildren = hasChildren;
    return node;
}

ApplePhotosContainerNode photosNode(const QString& id, MediaEndpointContainerNodeKind kind,
                                    bool isVirtualSection = false)
{
    ApplePhotosContainerNode node;
    node.id = id;
    node.kind = kind;
    node.isVirtualSection = isVirtualSection;
    node.isAllPhotos = id == "allPhotos";
    return node;
}

// Answers listings from a table; records which containers were listed.
class ScriptedPhotosBrowser : public kestrum::MediaSourceContainerBrowser {
public:
    kestrum::PersistentMediaSourceID sourceID() const override
    {
        return {kestrum::MediaEndpointKind::applePhotos, "system-library"};
    }
    kestrum::MediaSourceContainerListing loadRootListing(std::stop_token) override { return root; }
    kestrum::MediaSourceContainerListing loadContainerListing(const kestrum::MediaSourceContainerID& container,
                                                              std::stop_token) override
    {
        listed.append(container.rawValue);
        return children.value(container.rawValue);
    }

    kestrum::MediaSourceContainerListing root;
    QHash<QString, kestrum::MediaSourceContainerListing> children;
    QStringList listed;
};

} // namespace

TEST(ApplePhotosContainerNode, SymbolsAndTints)
{
    struct Case {
        ApplePhotosContainerNode node;
        QString symbol;
        Tint tint;
    };
    const Case cases[] = {
        {photosNode("allPhotos", MediaEndpointContainerNodeKind::album), "photo.stack.fill", Tint::secondaryLabel},
        {photosNode("section.library", MediaEndpointContainerNodeKind::folder, true), "folder.fill", Tint::iconFolder},
        {photosNode("section.albums", MediaEndpointContainerNodeKind::album, true), "folder.fill", Tint::iconFolder},
        {photosNode("smart.recentlyAdded", MediaEndpointContainerNodeKind::smartAlbum), "clock.fill",
         Tint::secondaryLabel},
        {photosNode("smart.favorites", MediaEndpointContainerNodeKind::smartAlbum), "heart.fill", Tint::red},
        {photosNode("smart.screenshots", MediaEndpointContainerNodeKind::smartAlbum), "camera.viewfinder",
         Tint::secondaryLabel},
        {photosNode("smart.selfies", MediaEndpointContainerNodeKind::smartAlbum), "person.crop.square",
         Tint::secondaryLabel},
        {photosNode("smart.panoramas", MediaEndpointContainerNodeKind::smartAlbum), "pano.fill", Tint::secondaryLabel},
        {photosNode("smart.raw", MediaEndpointContainerNodeKind::smartAlbum), "camera.aperture", Tint::secondaryLabel},
        {photosNode("smart.videos", MediaEndpointContainerNodeKind::smartAlbum), "video.fill", Tint::secondaryLabel},
        {photosNode("smart.photoStream", MediaEndpointContainerNodeKind::smartAlbum), "icloud.fill",
         Tint::secondaryLabel},
        {photosNode("sharedAlbum:AB12/L0/040", MediaEndpointContainerNodeKind::album), "person.2.fill", Tint::blue},
        {photosNode("folder:F1/L0/020", MediaEndpointContainerNodeKind::folder), "folder.fill", Tint::iconFolder},
        {photosNode("album:A1/L0/040", MediaEndpointContainerNodeKind::album), "photo.on.rectangle",
         Tint::secondaryLabel},
        {photosNode("smart.other", MediaEndpointContainerNodeKind::smartAlbum), "sparkles.rectangle.stack",
         Tint::secondaryLabel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node.id.toStdString());
        EXPECT_EQ(c.node.systemImage(), c.symbol);
        EXPECT_EQ(c.node.tintColor(), c.tint);
    }
}

TEST(ApplePhotosContainerNode, ConvertsBrowserNodes)
{
    struct Case {
        QString id;
        MediaSourceContainerNodeKind kind;
        QString displayName;
        MediaEndpointContainerNodeKind convertedKind;
        bool isVirtualSection;
        bool isAllPhotos;
    };
    const Case cases[] = {
        {"section.library", MediaSourceContainerNodeKind::virtualGroup, "Library",
         MediaEndpointContainerNodeKind::folder, true, false},
        {"section.albums", MediaSourceContainerNodeKind::virtualGroup, "Albums", MediaEndpointContainerNodeKind::folder,
         true, false},
        {"section.shared", MediaSourceContainerNodeKind::virtualGroup, "Shared Albums",
         MediaEndpointContainerNodeKind::folder, true, false},
        {"allPhotos", MediaSourceContainerNodeKind::album, "All Photos", MediaEndpointContainerNodeKind::album, false,
         true},
        {"smart.raw", MediaSourceContainerNodeKind::smartAlbum, "Browser name of smart.raw",
         MediaEndpointContainerNodeKind::smartAlbum, false, false},
        {"album:A1", MediaSourceContainerNodeKind::album, "Browser name of album:A1",
         MediaEndpointContainerNodeKind::album, false, false},
        {"folder:F1", MediaSourceContainerNodeKind::folder, "Browser name of folder:F1",
         MediaEndpointContainerNodeKind::folder, false, false},
        {"root", MediaSourceContainerNodeKind::sourceRoot, "Browser name of root",
         MediaEndpointContainerNodeKind::folder, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const auto converted = ApplePhotosContainerNode::fromContainerNode(browserNode(c.id, c.kind), {});
        EXPECT_EQ(converted.id, c.id);
        EXPECT_EQ(converted.displayName, c.displayName);
        EXPECT_EQ(converted.kind, c.convertedKind);
        EXPECT_EQ(converted.isVirtualSection, c.isVirtualSection);
        EXPECT_EQ(converted.isAllPhotos, c.isAllPhotos);
    }

    // The Library section: folder symbol in the folder colour, localized name.
    const auto library = ApplePhotosContainerNode::fromContainerNode(
        browserNode("section.library", MediaSourceContainerNodeKind::virtualGroup), {});
    EXPECT_EQ(library.systemImage(), "folder.fill");
    EXPECT_EQ(library.tintColor(), Tint::iconFolder);
}

TEST(ApplePhotosContainerNode, CapabilitiesValuesAndParents)
{
    struct Case {
        qint64 capabilities;
        bool add, createChildren, remove, reorder, rename;
    };
    const Case cases[] = {
        {0, false, false, false, false, false},
        {8, true, false, false, false, false},
        {64, false, true, false, false, false},
        {128, false, false, true, false, false},
        {256, false, false, false, true, false},
        {512, false, false, false, false, true},
        {324, false, true, false, true, false},                   // 4 + 64 + 256: the Albums section
        {1 | 2 | 4 | 16 | 32, false, false, false, false, false}, // flags the sidebar does not show
        {1023, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capabilities);
        auto node = browserNode("album:A1", MediaSourceContainerNodeKind::album, false, QString("folder:F1"));
        node.capabilities = kestrum::MediaSourceContainerCapabilities(c.capabilities);
        node.assetCount = 12;
        node.containerRawValue = "A1";
        const auto converted = ApplePhotosContainerNode::fromContainerNode(node, {});
        EXPECT_EQ(converted.supportsAdd, c.add);
        EXPECT_EQ(converted.supportsCreateChildContainers, c.createChildren);
        EXPECT_EQ(converted.supportsDelete, c.remove);
        EXPECT_EQ(converted.supportsReorderChildren, c.reorder);
        EXPECT_EQ(converted.supportsRename, c.rename);
        EXPECT_EQ(converted.parentID, "folder:F1");
        EXPECT_EQ(converted.assetCount, 12);
        EXPECT_EQ(converted.containerRawValue, "A1");
    }
}

TEST(ApplePhotosContainerNode, SubtreeIDsAndValueIdentity)
{
    auto album = photosNode("album:A1", MediaEndpointContainerNodeKind::album);
    auto inner = photosNode("folder:F2", MediaEndpointContainerNodeKind::folder);
    inner.children = {photosNode("album:A2", MediaEndpointContainerNodeKind::album)};
    auto folder = photosNode("folder:F1", MediaEndpointContainerNodeKind::folder);
    folder.children = {album, inner};

    EXPECT_EQ(folder.subtreeIDs(), (QSet<QString>{"folder:F1", "album:A1", "folder:F2", "album:A2"}));
    EXPECT_EQ(album.subtreeIDs(), (QSet<QString>{"album:A1"}));

    // Equality and hashing reach into the children.
    auto renamedGrandchild = folder;
    renamedGrandchild.children[1].children[0].displayName = "Renamed";
    EXPECT_NE(folder, renamedGrandchild);
    EXPECT_NE(qHash(folder), qHash(renamedGrandchild));
    const auto copy = folder;
    EXPECT_EQ(folder, copy);
    EXPECT_EQ(qHash(folder), qHash(copy));
    QSet<ApplePhotosContainerNode> set{folder, copy, renamedGrandchild};
    EXPECT_EQ(set.size(), 2);
}

TEST(ApplePhotosContainerTree, LoadsEveryNodeThatHasChildren)
{
    ScriptedPhotosBrowser browser;
    browser.root.nodes = {
        browserNode("section.library", MediaSourceContainerNodeKind::virtualGroup, true),
        browserNode("section.albums", MediaSourceContainerNodeKind::virtualGroup, true),
        browserNode("section.shared", MediaSourceContainerNodeKind::virtualGroup, std::nullopt),
    };
    browser.children["section.library"].nodes = {
        browserNode("allPhotos", MediaSourceContainerNodeKind::album, false, QString("section.library")),
        browserNode("smart.favorites", MediaSourceContainerNodeKind::smartAlbum, false, QString("section.library")),
    };
    auto trip = browserNode("album:A1", MediaSourceContainerNodeKind::album, false, QString("folder:F1"));
    trip.containerRawValue.reset(); // still shown, though it opens nothing
    browser.children["section.albums"].nodes = {
        browserNode("folder:F1", MediaSourceContainerNodeKind::folder, true, QString("section.albums")),
        browserNode("folder:F9", MediaSourceContainerNodeKind::folder, true, QString("section.albums")),
    };
    browser.children["folder:F1"].nodes = {trip};
    browser.children["folder:F9"] = kestrum::MediaSourceContainerListing{
        {browserNode("album:lost", MediaSourceContainerNodeKind::album)},
        kestrum::MediaEndpointConnectionState::disconnected(kestrum::MediaEndpointDisconnectionReason::unknown("gone")),
        QString("gone")};

    const auto tree = vantrel::loadApplePhotosContainerTree(browser);

    EXPECT_TRUE(tree.connectionState.isConnected());
    EXPECT_EQ(tree.errorMessage, std::nullopt);
    ASSERT_EQ(tree.nodes.size(), 3u);
    EXPECT_EQ(browser.listed, (QStringList{"section.library", "section.albums", "folder:F1", "folder:F9"}));

    const auto& library = tree.nodes[0];
    EXPECT_EQ(library.displayName, "Library");
    ASSERT_EQ(library.children.size(), 2u);
    EXPECT_TRUE(library.children[0].isAllPhotos);
    EXPECT_EQ(library.children[0].displayName, "All Photos");
    EXPECT_EQ(library.children[0].parentID, "section.library");
    EXPECT_EQ(library.children[1].id, "smart.favorites");

    const auto& albums = tree.nodes[1];
    ASSERT_EQ(albums.children.size(), 2u);
    ASSERT_EQ(albums.children[0].children.size(), 1u);
    EXPECT_EQ(albums.children[0].children[0].id, "album:A1");
    EXPECT_EQ(albums.children[0].children[0].containerRawValue, std::nullopt);
    // A child listing that failed leaves its node without children; the load goes on.
    EXPECT_TRUE(albums.children[1].children.empty());

    // Unknown "has children" lists nothing.
    EXPECT_TRUE(tree.nodes[2].children.empty());
    EXPECT_EQ(tree.nodes[2].displayName, "Shared Albums");
}

TEST(ApplePhotosContainerTree, WithoutAccessGivesNoNodesAndTheBrowsersState)
{
    ScriptedPhotosBrowser browser;
    const auto refused =
        kestrum::MediaEndpointConnectionState::disconnected(kestrum::MediaEndpointDisconnectionReason::notAuthorized());
    browser.root = kestrum::MediaSourceContainerListing{
        {browserNode("section.library", MediaSourceContainerNodeKind::virtualGroup, true)},
        refused,
        QString("Access to the Photos library was not granted.")};
    browser.children["section.library"].nodes = {browserNode("allPhotos", MediaSourceContainerNodeKind::album)};

    const auto tree = vantrel::loadApplePhotosContainerTree(browser);

    EXPECT_TRUE(tree.nodes.empty());
    EXPECT_EQ(tree.connectionState, refused);
    EXPECT_EQ(tree.errorMessage, "Access to the Photos library was not granted.");
    EXPECT_TRUE(browser.listed.isEmpty());
}

TEST(ApplePhotosContainerTree, StopsListingOnceStopped)
{
    ScriptedPhotosBrowser browser;
    browser.root.nodes = {browserNode("section.albums", MediaSourceContainerNodeKind::virtualGroup, true)};
    browser.children["section.albums"].nodes = {browserNode("album:A1", MediaSourceContainerNodeKind::album)};
    std::stop_source stop;
    stop.request_stop();

    const auto tree = vantrel::loadApplePhotosContainerTree(browser, stop.get_token());

    ASSERT_EQ(tree.nodes.size(), 1u);
    EXPECT_TRUE(tree.nodes[0].children.empty());
    EXPECT_TRUE(browser.listed.isEmpty());
}
