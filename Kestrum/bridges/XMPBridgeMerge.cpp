// Laying one document over another.
//
// The source's arrays are first removed from the target, so that each comes
// over whole. Then every property of the source is applied: a missing one is
// copied with everything below it, a simple value replaces the target's,
// structures are merged field by field, and empty source values are skipped.

#include "Kestrum/bridges/XMPBridgeSupport.h"

#include <string>
#include <vector>

namespace kestrum {

using namespace xmpbridge;

namespace {

constexpr std::uint32_t schemaNodeOption = 0x80000000UL;
// Set on a simple value to drop the existing value, qualifiers and children.
constexpr std::uint32_t deleteExistingOption = 0x20000000UL;

struct SourceNode {
    std::string path; // full toolkit path, prefix included: "dc:title[1]"
    std::string value;
    std::uint32_t options = 0;
    std::vector<SourceNode> children;
    std::vector<SourceNode> qualifiers;
};

struct FlatNode {
    std::string ns;
    std::string path;
    std::string value;
    std::uint32_t options = 0;
};

// Every node of the document in document order, schema nodes left out.
bool flatten(XmpPtr document, std::vector<FlatNode>& nodes)
{
    XmpIteratorPtr iterator = xmp_iterator_new(document, nullptr, nullptr, XMP_ITER_PROPERTIES);
    if (!iterator)
        return false;
    ToolkitString ns, path, value;
    std::uint32_t options = 0;
    while (xmp_iterator_next(iterator, ns.get(), path.get(), value.get(), &options)) {
        if (options & schemaNodeOption)
            continue;
        nodes.push_back({std::string(ns.view()), std::string(path.view()), std::string(value.view()), options});
    }
    xmp_iterator_free(iterator);
    return true;
}

bool isBelow(const std::string& parent, const std::string& candidate)
{
    return candidate.size() > parent.size() && candidate.compare(0, parent.size(), parent) == 0 &&
           (candidate[parent.size()] == '/' || candidate[parent.size()] == '[');
}

// Rebuilds the subtree starting at nodes[index], advancing past it.
SourceNode buildTree(const std::vector<FlatNode>& nodes, std::size_t& index)
{
    const FlatNode& flat = nodes[index++];
    SourceNode node{flat.path, flat.value, flat.options, {}, {}};
    while (index < nodes.size() && isBelow(node.path, nodes[index].path)) {
        SourceNode child = buildTree(nodes, index);
        (child.options & XMP_PROP_IS_QUALIFIER ? node.qualifiers : node.children).push_back(std::move(child));
    }
    return node;
}

bool isEmpty(const SourceNode& node)
{
    if (XMP_IS_PROP_SIMPLE(node.options))
        return node.value.empty();
    for (const auto& child : node.children) {
        if (!isEmpty(child))
            return false;
    }
    return true;
}

// The path of a descendant under a new parent path.
std::string rebased(const SourceNode& descendant, const SourceNode& parent, const std::string& parentPath)
{
    return parentPath + descendant.path.substr(parent.path.size());
}

bool setNode(XmpPtr target, const std::string& ns, const std::string& path, const SourceNode& node,
             std::uint32_t extraOptions = 0)
{
    if (XMP_IS_PROP_SIMPLE(node.options)) {
        return xmp_set_property(target, ns.c_str(), path.c_str(), node.value.c_str(),
                                (node.options & XMP_PROP_VALUE_IS_URI) | extraOptions);
    }
    return xmp_set_property(target, ns.c_str(), path.c_str(), "", node.options & XMP_PROP_COMPOSITE_MASK);
}

bool cloneSubtree(XmpPtr target, const std::string& ns, const SourceNode& node, const std::string& path);

bool cloneQualifiers(XmpPtr target, const std::string& ns, const SourceNode& node, const std::string& path)
{
    for (const auto& qualifier : node.qualifiers) {
        if (!cloneSubtree(target, ns, qualifier, rebased(qualifier, node, path)))
            return false;
    }
    return true;
}

// Copies a subtree to a place where the target has nothing, leaving out
// empty values and composites left empty by that.
bool cloneSubtree(XmpPtr target, const std::string& ns, const SourceNode& node, const std::string& path)
{
    if (isEmpty(node))
        return true;
    if (!setNode(target, ns, path, node) || !cloneQualifiers(target, ns, node, path))
        return false;
    std::int32_t itemIndex = 0;
    for (const auto& child : node.children) {
        if (isEmpty(child))
            continue;
        const std::string childPath =
            XMP_IS_PROP_ARRAY(node.options) ? arrayItemPath(path, ++itemIndex) : rebased(child, node, path);
        if (!cloneSubtree(target, ns, child, childPath))
            return false;
    }
    return true;
}

bool applySubtree(XmpPtr target, const std::string& ns, const SourceNode& node, const std::string& path)
{
    const bool simple = XMP_IS_PROP_SIMPLE(node.options);
    if (simple ? node.value.empty() : node.children.empty())
        return true;

    ToolkitString existingValue;
    std::uint32_t existingOptions = 0;
    if (!existingValue.get())
        return false;
    if (!xmp_get_property(target, ns.c_str(), path.c_str(), existingValue.get(), &existingOptions))
        return !toolkitRaisedError() && cloneSubtree(target, ns, node, path);

    if (simple)
        return setNode(target, ns, path, node, deleteExistingOption) && cloneQualifiers(target, ns, node, path);
    if (XMP_IS_PROP_STRUCT(node.options)) {
        // A structure merges only into a structure; another form stays as it is.
        if (!XMP_IS_PROP_STRUCT(existingOptions))
            return true;
        for (const auto& field : node.children) {
            if (!applySubtree(target, ns, field, rebased(field, node, path)))
                return false;
        }
    }
    // Source arrays were removed from the target before, so none is left to merge.
    return true;
}

bool removeArraysOfSource(XmpPtr target, const std::vector<FlatNode>& nodes)
{
    for (const auto& node : nodes) {
        if (!XMP_IS_PROP_ARRAY(node.options) || node.ns.empty() || node.path.empty())
            continue;
        if (!xmp_delete_property(target, node.ns.c_str(), node.path.c_str()))
            return false;
        // The same property named without its prefix.
        const auto colon = node.path.find(':');
        if (colon != std::string::npos && colon + 1 < node.path.size() &&
            !xmp_delete_property(target, node.ns.c_str(), node.path.substr(colon + 1).c_str()))
            return false;
    }
    return true;
}

bool merge(XmpPtr target, XmpPtr source)
{
    std::vector<FlatNode> nodes;
    if (!flatten(source, nodes) || !removeArraysOfSource(target, nodes))
        return false;
    std::size_t index = 0;
    while (index < nodes.size()) {
        const std::string& ns = nodes[index].ns;
        const SourceNode property = buildTree(nodes, index);
        if (!applySubtree(target, ns, property, property.path))
            return false;
    }
    return true;
}

} // namespace

bool xmpBridgeMergeMeta(XMPBridgeMeta* target, XMPBridgeMeta* source)
{
    if (!target || !source)
        return false;
    return guarded(false, [&] { return merge(toolkitDocument(target), toolkitDocument(source)); });
}

} // namespace kestrum
