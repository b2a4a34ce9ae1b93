#include "Kestrum/endpoint/MediaSourceContainerBrowser.h"

#include <utility>

namespace kestrum {

namespace {

// The connection state and message gathered over the subtrees of one level:
// the first failed state in node order wins, and the first message is kept.
struct TreeOutcome {
    MediaEndpointConnectionState connectionState;
    std::optional<QString> errorMessage;

    void fold(const TreeOutcome& subtree)
    {
        if (connectionState.isConnected() && !subtree.connectionState.isConnected())
            connectionState = subtree.connectionState;
        if (!errorMessage)
            errorMessage = subtree.errorMessage;
    }
};

struct Subtree {
    MediaSourceContainerTreeNode treeNode;
    TreeOutcome outcome;
};

class ContainerTreeLoader {
public:
    ContainerTreeLoader(MediaSourceContainerBrowser& browser, const QSet<MediaSourceContainerID>& expanded,
                        std::stop_token stop)
        : browser_(browser), expanded_(expanded), stop_(std::move(stop))
    {
    }

    // Appends the subtree of every node to `into` and folds its outcome.
    void appendSubtrees(std::vector<MediaSourceContainerNode> nodes, std::vector<MediaSourceContainerTreeNode>& into,
                        TreeOutcome& outcome)
    {
        into.reserve(nodes.size());
        for (auto& node : nodes) {
            Subtree subtree = build(std::move(node));
            outcome.fold(subtree.outcome);
            into.push_back(std::move(subtree.treeNode));
        }
    }

private:
    Subtree build(MediaSourceContainerNode node)
    {
        if (!shouldList(node))
            return {{std::move(node), {}}, {}};

        MediaSourceContainerListing listing = browser_.loadContainerListing(node.id, stop_);
        if (!listing.connectionState.isConnected())
            return {{std::move(node), {}}, {listing.connectionState, listing.errorMessage}};

        Subtree subtree{{std::move(node), {}}, {MediaEndpointConnectionState::connected(), listing.errorMessage}};
        const MediaSourceContainerID id = subtree.treeNode.node.id;
        ancestors_.insert(id);
        appendSubtrees(std::move(listing.nodes), subtree.treeNode.children, subtree.outcome);
        ancestors_.remove(id);
        return subtree;
    }

    bool shouldList(const MediaSourceContainerNode& node) const
    {
        if (node.hasChildren == false || !expanded_.contains(node.id))
            return false;
        // A listing that names a container among its own ancestors would
        // otherwise make the load descend forever.
        return !ancestors_.contains(node.id) && !stop_.stop_requested();
    }

    MediaSourceContainerBrowser& browser_;
    const QSet<MediaSourceContainerID>& expanded_;
    std::stop_token stop_;
    QSet<MediaSourceContainerID> ancestors_;
};

} // namespace

MediaSourceContainerBrowser::~MediaSourceContainerBrowser() = default;

MediaSourceContainerTreeListing
MediaSourceContainerBrowser::loadContainerTree(const QSet<MediaSourceContainerID>& expanded, std::stop_token stop)
{
    MediaSourceContainerListing rootListing = loadRootListing(stop);
    MediaSourceContainerTreeListing tree;

    if (!rootListing.connectionState.isConnected()) {
        tree.roots.reserve(rootListing.nodes.size());
        for (auto& node : rootListing.nodes)
            tree.roots.push_back({std::move(node), {}});
        tree.connectionState = std::move(rootListing.connectionState);
        tree.errorMessage = std::move(rootListing.errorMessage);
        return tree;
    }

    TreeOutcome outcome{MediaEndpointConnectionState::connected(), rootListing.errorMessage};
    ContainerTreeLoader(*this, expanded, std::move(stop))
        .appendSubtrees(std::move(rootListing.nodes), tree.roots, outcome);
    tree.connectionState = std::move(outcome.connectionState);
    tree.errorMessage = std::move(outcome.errorMessage);
    return tree;
}

} // namespace kestrum
