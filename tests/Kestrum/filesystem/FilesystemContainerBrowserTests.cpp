#include "Kestrum/filesystem/FilesystemContainerBrowser.h"

#include "Kestrum/model/PathText.h"
#include "tests/support/TestSupport.h"
#include "tests/Kestrum/filesystem/FilesystemTestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

using namespace kestrum;
using State = MediaEndpointConnectionState;
using Disconnection = MediaEndpointDisconnectionReason;
using AccessMode = ScopedURL::AccessMode;

namespace {

const PersistentMediaSourceID bookmarks{MediaEndpointKind::filesystem, "bookmarks"};
using kestrum::test::rootUnavailable;

// Records every start and stop of scoped access; refuses starts when told to.
class RecordingAccess final : public ScopedResourceAccess {
public:
    explicit RecordingAccess(bool grants = true) : grants_(grants) {}
    bool startAccessing(const QUrl&) const override
    {
        calls << QStringLiteral("start");
        return grants_;
    }
    void stopAccessing(const QUrl&) const noexcept override { calls << QStringLiteral("stop"); }
    mutable QStringList calls;

private:
    bool grants_;
};

QStringList names(const MediaSourceContainerListing& listing)
{
    QStringList result;
    for (const auto& node : listing.nodes)
        result << node.displayName;
    return result;
}

std::vector<std::optional<bool>> hasChildren(const MediaSourceContainerListing& listing)
{
    std::vector<std::optional<bool>> result;
    for (const auto& node : listing.nodes)
        result.push_back(node.hasChildren);
    return result;
}

// "a(b,c(d)),e": each node's name with its children in brackets.
QString outline(const std::vector<MediaSourceContainerTreeNode>& nodes)
{
    QStringList parts;
    for (const auto& n : nodes)
        parts << (n.children.empty() ? n.node.displayName : n.node.displayName + "(" + outline(n.children) + ")");
    return parts.join(',');
}

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::error_code(error, std::generic_category()).message());
}

class FilesystemContainerBrowserTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return temp.filePath(relative); }

    QString folder(const QString& relative) const
    {
        EXPECT_TRUE(QDir().mkpath(path(relative))) << relative.toStdString();
        return path(relative);
    }

    void file(const QString& relative) const { temp.write(relative, "x"); }

    void link(const QString& target, const QString& relative) const
    {
        EXPECT_TRUE(QFile::link(target, path(relative))) << relative.toStdString();
    }

    static FilesystemContainerRoot root(const QString& id, const QString& folderPath,
                                        std::shared_ptr<const ScopedResourceAccess> access = nullptr)
    {
        const AccessMode mode = access ? AccessMode::securityScoped : AccessMode::direct;
        return {id, id, std::make_shared<const ScopedURL>(QUrl::fromLocalFile(folderPath), std::nullopt, false,
                                                          std::nullopt, mode, std::move(access))};
    }

    static MediaSourceContainerListing children(FilesystemContainerBrowser& browser, const QString& rawValue)
    {
        return browser.loadContainerListing({bookmarks, rawValue}, {});
    }

    vantrel::test::TempFolder temp;
};

} // namespace

TEST_F(FilesystemContainerBrowserTest, RootListingProbesEveryRootAndReportsMissingOnesAsUnavailable)
{
    FilesystemContainerBrowser none(bookmarks, {}, true);
    EXPECT_EQ(none.loadRootListing({}), (MediaSourceContainerListing{{}, State::connected(), std::nullopt}));

    folder("Shoots/a");
    file("Flat/photo.jpg");
    folder("Flat/.cache");
    link(path("Shoots"), "Flat/shortcut");

    // Roots are probed even when child folders are not.
    FilesystemContainerBrowser browser(
        bookmarks, {root("saved-1", path("Shoots")), root("saved-2", path("x/../Flat")), root("saved-3", path("Gone"))},
        false);
    const MediaSourceContainerListing listing = browser.loadRootListing({});

    MediaSourceContainerNode first;
    first.id = {bookmarks, "saved-1"};
    first.displayName = "saved-1";
    first.kind = MediaSourceContainerNodeKind::sourceRoot;
    first.containerRawValue = fileURLText(path("Shoots"), true);
    first.hasChildren = true;
    first.capabilities = MediaSourceContainerCapabilities(39);
    ASSERT_EQ(listing.nodes.size(), 3u);
    EXPECT_EQ(listing.nodes[0], first);
    EXPECT_EQ(listing.nodes[1].containerRawValue, fileURLText(path("Flat"), true));
    EXPECT_EQ(hasChildren(listing), (std::vector<std::optional<bool>>{true, false, std::nullopt}));
    EXPECT_EQ(listing.connectionState, rootUnavailable);
    EXPECT_EQ(listing.errorMessage, std::nullopt);

    FilesystemContainerBrowser present(bookmarks, {root("saved-1", path("Shoots")), root("saved-2", path("Flat"))},
                                       true);
    EXPECT_EQ(present.loadRootListing({}).connectionState, State::connected());

    // A root that is a file cannot be opened as a folder either.
    FilesystemContainerBrowser onFile(bookmarks, {root("saved-1", path("Flat/photo.jpg"))}, true);
    const auto fileListing = onFile.loadRootListing({});
    EXPECT_EQ(hasChildren(fileListing), (std::vector<std::optional<bool>>{std::nullopt}));
    EXPECT_EQ(fileListing.connectionState, rootUnavailable);
}

TEST_F(FilesystemContainerBrowserTest, ChildListingGivesVisibleFoldersInFinderOrder)
{
    folder("Card/img10");
    folder("Card/img2/sub");
    folder("Card/IMG3");
    folder("Card/.img0");
    file("Card/img1.jpg");
    file("Card/.hidden.jpg");

    FilesystemContainerBrowser browser(bookmarks, {root("saved-1", path("Card"))}, true);
    const MediaSourceContainerListing listing = children(browser, "saved-1");

    EXPECT_EQ(names(listing), (QStringList{"img2", "IMG3", "img10"}));
    EXPECT_EQ(listing.connectionState, State::connected());
    EXPECT_EQ(listing.errorMessage, std::nullopt);

    MediaSourceContainerNode img2;
    img2.id = {bookmarks, fileURLText(path("Card/img2"), true)};
    img2.parentID = MediaSourceContainerID{bookmarks, "saved-1"};
    img2.displayName = "img2";
    img2.kind = MediaSourceContainerNodeKind::folder;
    img2.containerRawValue = img2.id.rawValue;
    img2.hasChildren = true;
    img2.capabilities = MediaSourceContainerCapabilities(39);
    ASSERT_FALSE(listing.nodes.empty());
    EXPECT_EQ(listing.nodes[0], img2);
    EXPECT_TRUE(img2.id.rawValue.startsWith("file:"));

    // Listing the same folder again gives the same texts: expanded IDs match.
    EXPECT_EQ(children(browser, "saved-1"), listing);
}

TEST_F(FilesystemContainerBrowserTest, ChildFoldersAreProbedOnlyWhenEager)
{
    folder("Card/deep/inner");
    file("Card/flat/photo.jpg");
    folder("Card/flat/.thumbnails");
    folder("Card/empty");

    FilesystemContainerBrowser eager(bookmarks, {root("saved-1", path("Card"))}, true);
    const auto listing = children(eager, "saved-1");
    EXPECT_EQ(names(listing), (QStringList{"deep", "empty", "flat"}));
    EXPECT_EQ(hasChildren(listing), (std::vector<std::optional<bool>>{true, false, false}));

    FilesystemContainerBrowser lazy(bookmarks, {root("saved-1", path("Card"))}, false);
    EXPECT_EQ(hasChildren(children(lazy, "saved-1")),
              (std::vector<std::optional<bool>>{std::nullopt, std::nullopt, std::nullopt}));

    for (const QString name : {"empty", "flat"}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(children(eager, path("Card/" + name)),
                  (MediaSourceContainerListing{{}, State::connected(), std::nullopt}));
    }
}

TEST_F(FilesystemContainerBrowserTest, RawValuesResolveToAFolderUnderTheFirstRootHoldingIt)
{
    const QString card = folder("Card");
    folder("Card/DCIM/100CANON");
    folder("Card/x/y/z");
    folder("Card2/x/y");

    FilesystemContainerBrowser browser(bookmarks, {root("saved-1", card)}, true);
    const QString canonID = fileURLText(card + "/DCIM/100CANON", true);

    struct Case {
        QString rawValue;
        std::optional<QStringList> names; // nothing: resolves to no root
    };
    const Case cases[] = {
        {"saved-1", QStringList{"DCIM", "x"}},
        {card, QStringList{"DCIM", "x"}},
        {"file:" + card + "/DCIM", QStringList{"100CANON"}},
        {"file://" + card + "/DCIM", QStringList{"100CANON"}},
        {fileURLText(card + "/DCIM", true), QStringList{"100CANON"}},
        {card + "/DCIM", QStringList{"100CANON"}},
        {card + "/x/../DCIM/./", QStringList{"100CANON"}},
        {card + "/x/y", QStringList{"z"}},
        {path("Card2/x"), std::nullopt},
        {card + "/../Card2/x", std::nullopt},
        {"http://host" + card + "/DCIM", std::nullopt},
        {"Card/DCIM", std::nullopt},
        {"saved-2", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rawValue.toStdString());
        const auto listing = children(browser, c.rawValue);
        if (!c.names) {
            EXPECT_EQ(listing, (MediaSourceContainerListing{{}, rootUnavailable, std::nullopt}));
            continue;
        }
        EXPECT_EQ(names(listing), *c.names);
        EXPECT_EQ(listing.connectionState, State::connected());
        for (const auto& node : listing.nodes)
            EXPECT_EQ(node.parentID, (MediaSourceContainerID{bookmarks, c.rawValue}));
        if (c.names == QStringList{"100CANON"}) {
            EXPECT_EQ(listing.nodes[0].id.rawValue, canonID);
        }
    }
}

TEST_F(FilesystemContainerBrowserTest, ContainersOfAnotherSourceAreRefused)
{
    folder("Card/DCIM");
    FilesystemContainerBrowser browser(bookmarks, {root("saved-1", path("Card"))}, true);
    const MediaSourceContainerListing refused{
        {}, State::disconnected(Disconnection::unknown("Container belongs to a different source")), std::nullopt};

    const PersistentMediaSourceID others[] = {
        {MediaEndpointKind::camera, "bookmarks"},
        {MediaEndpointKind::filesystem, "network-locations"},
        {MediaEndpointKind::filesystem, "Bookmarks"},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.rawValue.toStdString());
        EXPECT_EQ(browser.loadContainerListing({other, "saved-1"}, {}), refused);
    }
}

TEST_F(FilesystemContainerBrowserTest, AFolderThatCannotBeReadIsUnavailableWithTheSystemMessage)
{
    folder("Card/DCIM");
    file("Card/photo.jpg");
    FilesystemContainerBrowser browser(bookmarks, {root("saved-1", path("Card")), root("saved-2", path("Gone"))},
                                       true);

    struct Case {
        QString rawValue;
        int error;
    };
    const Case cases[] = {
        {path("Card/DCIM/gone"), ENOENT},
        {path("Card/photo.jpg"), ENOTDIR},
        {"saved-2", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rawValue.toStdString());
        const auto listing = children(browser, c.rawValue);
        EXPECT_EQ(listing, (MediaSourceContainerListing{{}, rootUnavailable, systemMessage(c.error)}));
        EXPECT_FALSE(systemMessage(c.error).isEmpty());
    }
}

TEST_F(FilesystemContainerBrowserTest, PermissionDeniedFolders)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads folders whatever their permissions";

    folder("Card/locked/inside");
    folder("Card/open/inside");
    folder("Locked/inside");
    struct Unlock {
        QStringList paths;
        ~Unlock()
        {
            for (const auto& p : paths)
                ::chmod(QFile::encodeName(p).constData(), 0755);
        }
    } unlock{{path("Card/locked"), path("Locked")}};
    for (const auto& p : unlock.paths)
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0), 0);

    FilesystemContainerBrowser browser(bookmarks, {root("saved-1", path("Card")), root("saved-2", path("Locked"))},
                                       true);

    // An unreadable root is still listed, but the source is unavailable.
    const auto roots = browser.loadRootListing({});
    EXPECT_EQ(hasChildren(roots), (std::vector<std::optional<bool>>{true, std::nullopt}));
    EXPECT_EQ(roots.connectionState, rootUnavailable);

    // An unreadable child is listed with an unknown answer; the listing is fine.
    const auto listing = children(browser, "saved-1");
    EXPECT_EQ(names(listing), (QStringList{"locked", "open"}));
    EXPECT_EQ(hasChildren(listing), (std::vector<std::optional<bool>>{std::nullopt, true}));
    EXPECT_EQ(listing.connectionState, State::connected());

    // Listing the unreadable folder itself fails with the system's message.
    for (const QString& rawValue : {path("Card/locked"), QString("saved-2")}) {
        SCOPED_TRACE(rawValue.toStdString());
        EXPECT_EQ(children(browser, rawValue),
                  (MediaSourceContainerListing{{}, rootUnavailable, systemMessage(EACCES)}));
    }
}

TEST_F(FilesystemContainerBrowserTest, SymlinkedFolders)
{
    folder("Shoots/a/inner");
    folder("Elsewhere/b");
    folder("Card/real");
    folder("OnlyLinks");
    link(path("Elsewhere"), "Card/linked");
    link(path("Nowhere"), "Card/dangling");
    link(path("Elsewhere"), "OnlyLinks/linked");
    link(path("Shoots"), "LinkToShoots");

    // Links inside a folder are not followed: not listed, not counted.
    FilesystemContainerBrowser browser(bookmarks,
                                       {root("saved-1", path("Card")), root("saved-2", path("OnlyLinks")),
                                        root("saved-3", path("LinkToShoots"))},
                                       true);
    EXPECT_EQ(names(children(browser, "saved-1")), (QStringList{"real"}));
    const auto roots = browser.loadRootListing({});
    EXPECT_EQ(hasChildren(roots), (std::vector<std::optional<bool>>{true, false, true}));
    EXPECT_EQ(roots.connectionState, State::connected());

    // A root reached through a link is read through it, and its folders keep
    // the link's path: the link is not resolved.
    const auto viaLink = children(browser, "saved-3");
    ASSERT_EQ(names(viaLink), (QStringList{"a"}));
    const QString aID = fileURLText(path("LinkToShoots/a"), true);
    EXPECT_EQ(viaLink.nodes[0].id.rawValue, aID);
    EXPECT_EQ(viaLink.nodes[0].hasChildren, true);
    EXPECT_EQ(names(children(browser, aID)), (QStringList{"inner"}));
    EXPECT_EQ(roots.nodes[2].containerRawValue, fileURLText(path("LinkToShoots"), true));

    // The folder a link points at is under no root of its own.
    EXPECT_EQ(children(browser, fileURLText(path("Shoots/a"), true)).connectionState, rootUnavailable);
}

TEST_F(FilesystemContainerBrowserTest, ScopedAccessIsTakenAroundEachReadOfTheRootItBelongsTo)
{
    folder("Card/DCIM/100CANON");
    folder("Card/DCIM/101CANON");
    folder("Card/x");
    const auto card = std::make_shared<RecordingAccess>();
    const auto dcim = std::make_shared<RecordingAccess>();
    const QStringList pair{"start", "stop"};

    // The nested root comes first, so it owns the folders below it.
    FilesystemContainerBrowser browser(
        bookmarks, {root("saved-dcim", path("Card/DCIM"), dcim), root("saved-card", path("Card"), card)}, true);

    browser.loadRootListing({});
    EXPECT_EQ(dcim->calls, pair);
    EXPECT_EQ(card->calls, pair);

    // Once around the listing and once around each child's probe.
    card->calls.clear();
    dcim->calls.clear();
    EXPECT_EQ(names(children(browser, path("Card/DCIM"))), (QStringList{"100CANON", "101CANON"}));
    EXPECT_EQ(dcim->calls, pair + pair + pair);
    EXPECT_TRUE(card->calls.isEmpty());

    EXPECT_EQ(names(children(browser, "saved-card")), (QStringList{"DCIM", "x"}));
    EXPECT_EQ(card->calls, pair + pair + pair);

    // Without eager probes a listing is one read.
    card->calls.clear();
    FilesystemContainerBrowser lazy(bookmarks, {root("saved-card", path("Card"), card)}, false);
    children(lazy, "saved-card");
    EXPECT_EQ(card->calls, pair);

    // A refused start is not stopped; the read still happens.
    const auto refusing = std::make_shared<RecordingAccess>(false);
    FilesystemContainerBrowser refused(bookmarks, {root("saved-card", path("Card"), refusing)}, true);
    EXPECT_EQ(names(children(refused, "saved-card")), (QStringList{"DCIM", "x"}));
    EXPECT_EQ(refusing->calls, (QStringList{"start", "start", "start"}));
}

TEST_F(FilesystemContainerBrowserTest, TreeLoadDescendsThroughTheListedIDsOfExpandedFolders)
{
    folder("Card/DCIM/100CANON/deeper");
    folder("Card/DCIM/101CANON");
    folder("Card/x");

    FilesystemContainerBrowser browser(bookmarks, {root("Card", path("Card"))}, true);
    const QSet<MediaSourceContainerID> expanded{{bookmarks, "Card"},
                                                {bookmarks, fileURLText(path("Card/DCIM"), true)}};
    const auto tree = browser.loadContainerTree(expanded);
    EXPECT_EQ(outline(tree.roots), "Card(DCIM(100CANON,101CANON),x)");
    EXPECT_EQ(tree.connectionState, State::connected());
    EXPECT_EQ(tree.errorMessage, std::nullopt);

    // A missing root leaves the source unavailable, and nothing is expanded.
    FilesystemContainerBrowser missing(bookmarks, {root("Card", path("Card")), root("Gone", path("Gone"))}, true);
    const auto unavailable = missing.loadContainerTree(expanded);
    EXPECT_EQ(outline(unavailable.roots), "Card,Gone");
    EXPECT_EQ(unavailable.connectionState, rootUnavailable);
}
