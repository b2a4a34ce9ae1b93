#include "Kestrum/endpoint/MediaSourceContainerBrowser.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrum;
using State = MediaEndpointConnectionState;
using Disconnection = MediaEndpointDisconnectionReason;

namespace {

const PersistentMediaSourceID bookmarks{MediaEndpointKind::filesystem, "bookmarks"};

MediaSourceContainerID idOf(const QString& name)
{
    return {bookmarks, name};
}

MediaSourceContainerNode node(const QString& name, std::optional<bool> hasChildren = true,
                              std::optional<QString> parent = std::nullopt)
{
    MediaSourceContainerNode n;
    n.id = idOf(name);
    if (parent)
        n.parentID = idOf(*parent);
    n.displayName = name;
    n.kind = parent ? MediaSourceContainerNodeKind::folder : MediaSourceContainerNodeKind::sourceRoot;
    n.containerRawValue = "file:///" + name + "/";
    n.hasChildren = hasChildren;
    n.capabilities = MediaSourceContainerCapabilities(39);
    return n;
}

MediaSourceContainerListing listing(std::vector<MediaSourceContainerNode> nodes, State state = State::connected(),
                                    std::optional<QString> message = std::nullopt)
{
    return {std::move(nodes), std::move(state), std::move(message)};
}

// Serves prepared listings and records which ones were asked for, in order.
// A container without a prepared listing has no children.
class FakeBrowser : public MediaSourceContainerBrowser {
public:
    PersistentMediaSourceID sourceID() const override { return bookmarks; }

    MediaSourceContainerListing loadRootListing(std::stop_token) override
    {
        requests << "<root>";
        if (afterRootListing)
            afterRootListing();
        return rootListing;
    }

    MediaSourceContainerListing loadContainerListing(const MediaSourceContainerID& container, std::stop_token) override
    {
        EXPECT_EQ(container.sourceID, bookmarks);
        requests << container.rawValue;
        return childListings.value(container.rawValue, listing({}));
    }

    MediaSourceContainerListing rootListing;
    QHash<QString, MediaSourceContainerListing> childListings;
    std::function<void()> afterRootListing;
    QStringList requests;
};

// "a(b,c(d)),e": each node's name with its children in brackets.
QString outline(const std::vector<MediaSourceContainerTreeNode>& nodes)
{
    QStringList parts;
    for (const auto& n : nodes)
        parts << (n.children.empty() ? n.node.displayName : n.node.displayName + "(" + outline(n.children) + ")");
    return parts.join(',');
}

QSet<MediaSourceContainerID> expand(const QStringList& names)
{
    QSet<MediaSourceContainerID> ids;
    for (const auto& name : names)
        ids.insert(idOf(name));
    return ids;
}

} // namespace

TEST(MediaSourceContainerBrowser, DisconnectedRootListingEndsTheLoad)
{
    FakeBrowser browser;
    browser.rootListing =
        listing({node("A"), node("B")}, State::disconnected(Disconnection::rootUnavailable()), "B is gone");
    browser.childListings["A"] = listing({node("A1", true, "A")});

    const auto tree = browser.loadContainerTree(expand({"A", "B"}));

    EXPECT_EQ(outline(tree.roots), "A,B");
    EXPECT_EQ(tree.roots[0].node, node("A"));
    EXPECT_EQ(tree.connectionState, State::disconnected(Disconnection::rootUnavailable()));
    EXPECT_EQ(tree.errorMessage, "B is gone");
    EXPECT_EQ(browser.requests, QStringList{"<root>"});
}

TEST(MediaSourceContainerBrowser, NothingExpandedGivesTheRootsAlone)
{
    FakeBrowser browser;
    browser.rootListing = listing({node("A"), node("B", std::nullopt)}, State::connected(), "One root was skipped");
    browser.childListings["A"] = listing({node("A1", true, "A")});

    const auto tree = browser.loadContainerTree({});

    const MediaSourceContainerTreeListing expected{
        {{node("A"), {}}, {node("B", std::nullopt), {}}}, State::connected(), "One root was skipped"};
    EXPECT_EQ(tree, expected);
    EXPECT_EQ(browser.requests, QStringList{"<root>"});

    browser.rootListing = listing({});
    const auto empty = browser.loadContainerTree(expand({"A"}));
    EXPECT_TRUE(empty.roots.empty());
    EXPECT_TRUE(empty.connectionState.isConnected());
    EXPECT_EQ(empty.errorMessage, std::nullopt);
}

TEST(MediaSourceContainerBrowser, DescendsDepthFirstIntoExpandedContainersOnly)
{
    FakeBrowser browser;
    browser.rootListing = listing({node("A"), node("B", false), node("C", std::nullopt), node("D")});
    browser.childListings["A"] = listing({node("A1", true, "A"), node("A2", std::nullopt, "A")});
    browser.childListings["A1"] = listing({node("A1x", false, "A1")});
    browser.childListings["B"] = listing({node("B1", true, "B")});
    browser.childListings["C"] = listing({node("C1", false, "C")});
    browser.childListings["D"] = listing({node("D1", true, "D")});
    browser.childListings["D1"] = listing({node("D1x", true, "D1")});

    // B says it has no children; D is not expanded, so its expanded child D1
    // is never reached.
    const auto tree = browser.loadContainerTree(expand({"A", "A1", "A1x", "A2", "B", "C", "D1"}));

    EXPECT_EQ(outline(tree.roots), "A(A1(A1x),A2),B,C(C1),D");
    EXPECT_EQ(browser.requests, (QStringList{"<root>", "A", "A1", "A2", "C"}));
    EXPECT_TRUE(tree.connectionState.isConnected());
    EXPECT_EQ(tree.errorMessage, std::nullopt);

    // Nodes pass through as listed: C keeps its unknown hasChildren although
    // its children were listed.
    EXPECT_EQ(tree.roots[2].node, node("C", std::nullopt));
    EXPECT_EQ(tree.roots[0].children[0].node, node("A1", true, "A"));
    EXPECT_EQ(tree.roots[0].children[0].children[0].node, node("A1x", false, "A1"));
}

TEST(MediaSourceContainerBrowser, FirstFailureAndFirstMessageWin)
{
    struct Case {
        const char* name;
        std::optional<QString> rootMessage;
        QHash<QString, MediaSourceContainerListing> childListings;
        QString outline;
        State state;
        std::optional<QString> message;
    };
    const auto rootUnavailable = State::disconnected(Disconnection::rootUnavailable());
    const auto permissionDenied = State::disconnected(Disconnection::permissionDenied());
    const auto networkUnavailable = State::disconnected(Disconnection::networkUnavailable());
    const Case cases[] = {
        {"second and third roots fail",
         std::nullopt,
         {{"R1", listing({node("R1a", false, "R1")})},
          {"R2", listing({node("R2a", false, "R2")}, rootUnavailable, "R2 is gone")},
          {"R3", listing({}, permissionDenied, "R3 is locked")}},
         "R1(R1a),R2,R3",
         rootUnavailable,
         "R2 is gone"},
        {"the root listing's message comes first",
         "Root note",
         {{"R2", listing({}, rootUnavailable, "R2 is gone")}, {"R3", listing({}, permissionDenied, "R3 is locked")}},
         "R1,R2,R3",
         rootUnavailable,
         "Root note"},
        {"a failure deeper in an earlier root comes first in node order",
         std::nullopt,
         {{"R1", listing({node("R1a", true, "R1"), node("R1b", false, "R1")})},
          {"R1a", listing({}, networkUnavailable)},
          {"R2", listing({}, rootUnavailable, "R2 is gone")}},
         "R1(R1a,R1b),R2,R3",
         networkUnavailable,
         "R2 is gone"},
        {"a connected listing's message counts too",
         std::nullopt,
         {{"R1", listing({node("R1a", true, "R1")})},
          {"R1a", listing({node("R1ax", false, "R1a")}, State::connected(), "Some folders were hidden")},
          {"R3", listing({}, permissionDenied, "R3 is locked")}},
         "R1(R1a(R1ax)),R2,R3",
         permissionDenied,
         "Some folders were hidden"},
        {"a failed listing's own nodes are dropped",
         std::nullopt,
         {{"R1", listing({node("R1a", false, "R1")}, permissionDenied)}, {"R2", listing({node("R2a", false, "R2")})}},
         "R1,R2(R2a),R3",
         permissionDenied,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBrowser browser;
        browser.rootListing = listing({node("R1"), node("R2"), node("R3")}, State::connected(), c.rootMessage);
        browser.childListings = c.childListings;

        const auto tree = browser.loadContainerTree(expand({"R1", "R1a", "R2", "R3"}));

        EXPECT_EQ(outline(tree.roots), c.outline);
        EXPECT_EQ(tree.connectionState, c.state);
        EXPECT_EQ(tree.errorMessage, c.message);
        // Every expanded root is listed, failures notwithstanding.
        EXPECT_TRUE(browser.requests.contains("R3"));
    }
}

TEST(MediaSourceContainerBrowser, ExpandedSetMatchesSourceAndRawValue)
{
    FakeBrowser browser;
    browser.rootListing = listing({node("A"), node("B")});
    browser.childListings["A"] = listing({node("A1", false, "A")});
    browser.childListings["B"] = listing({node("B1", false, "B")});

    const PersistentMediaSourceID network{MediaEndpointKind::filesystem, "network-locations"};
    const QSet<MediaSourceContainerID> expanded{{network, "A"}, idOf("B")};
    const auto tree = browser.loadContainerTree(expanded);

    EXPECT_EQ(outline(tree.roots), "A,B(B1)");
    EXPECT_EQ(browser.requests, (QStringList{"<root>", "B"}));
}

TEST(MediaSourceContainerBrowser, AContainerListedBelowItselfIsNotListedAgain)
{
    FakeBrowser browser;
    browser.rootListing = listing({node("A"), node("B")});
    // A source that answers with the same folder again (a server that ignores
    // the requested path, a folder link to an ancestor).
    browser.childListings["A"] = listing({node("A", true, "A"), node("A1", true, "A")});
    browser.childListings["A1"] = listing({node("A", true, "A1")});
    browser.childListings["B"] = listing({node("B1", false, "B")});

    const auto tree = browser.loadContainerTree(expand({"A", "A1", "B"}));

    EXPECT_EQ(outline(tree.roots), "A(A,A1(A)),B(B1)");
    EXPECT_EQ(browser.requests, (QStringList{"<root>", "A", "A1", "B"}));
}

TEST(MediaSourceContainerBrowser, StopPreventsFurtherListings)
{
    FakeBrowser browser;
    std::stop_source stop;
    browser.rootListing = listing({node("A"), node("B")});
    browser.childListings["A"] = listing({node("A1", false, "A")});
    browser.afterRootListing = [&] { stop.request_stop(); };

    const auto tree = browser.loadContainerTree(expand({"A", "B"}), stop.get_token());

    EXPECT_EQ(outline(tree.roots), "A,B");
    EXPECT_EQ(browser.requests, QStringList{"<root>"});
}
