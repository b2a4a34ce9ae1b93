#include "app/sidebar/ApplePhotosContainerTree.h"

#include "Kestrum/endpoint/MediaSourceContainerBrowser.h"

namespace vantrel {

namespace {

ApplePhotosContainerNode convertPhotosBrowserNode(kestrum::MediaSourceContainerBrowser& browser,
                                                  const kestrum::MediaSourceContainerNode& node,
                                                  const std::stop_token& stop)
{
    std::vector<ApplePhotosContainerNode> children;
    if (node.hasChildren.value_or(false) && !stop.stop_requested()) {
        const auto listing = browser.loadContainerListing(node.id, stop);
        if (listing.connectionState.isConnected()) {
            children.reserve(listing.nodes.size());
            for (const auto& child : listing.nodes)
                children.push_back(convertPhotosBrowserNode(browser, child, stop));
        }
    }
    return ApplePhotosContainerNode::fromContainerNode(node, std::move(children));
}

} // namespace

ApplePhotosContainerTree loadApplePhotosContainerTree(kestrum::MediaSourceContainerBrowser& browser,
                                                      std::stop_token stop)
{
    const auto root = browser.loadRootListing(stop);
    if (!root.connectionState.isConnected())
        return ApplePhotosContainerTree{{}, root.connectionState, root.errorMessage};
    ApplePhotosContainerTree tree;
    tree.nodes.reserve(root.nodes.size());
    for (const auto& node : root.nodes)
        tree.nodes.push_back(convertPhotosBrowserNode(browser, node, stop));
    return tree;
}

} // namespace vantrel
