#include "app/sidebar/BookmarkFolderNode.h"

#include <gtest/gtest.h>

using vantrel::BookmarkFolderNode;
using vantrel::BookmarkFolderRootKind;

namespace {

BookmarkFolderNode folderNode(const QString& id, bool childrenLoaded, std::optional<bool> hasChildFolders,
                              std::vector<BookmarkFolderNode> children = {})
{
    BookmarkFolderNode node;
    node.id = id;
    node.displayName = id;
    node.childrenLoaded = childrenLoaded;
    node.hasChildFolders = hasChildFolders;
    node.children = std::move(children);
    return node;
}

} // namespace

TEST(BookmarkFolderNode, ExpandableIDsOfASingleNode)
{
    struct Case {
        const char* name;
        BookmarkFolderNode node;
        bool expandable;
    };
    const Case cases[] = {
        {"loaded without children", folderNode("a", true, true), false},
        {"loaded with a child", folderNode("a", true, false, {folderNode("b", false, false)}), true},
        {"not loaded, subfolders unknown", folderNode("a", false, std::nullopt), true},
        {"not loaded, has subfolders", folderNode("a", false, true), true},
        {"not loaded, no subfolders", folderNode("a", false, false), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.node.expandableIDs().contains("a"), c.expandable);
    }
}

TEST(BookmarkFolderNode, ExpandableIDsWalkTheWholeSubtree)
{
    const auto root =
        folderNode("bookmark:R", true, true,
                   {folderNode("file:///R/a/", true, true, {folderNode("file:///R/a/x/", false, std::nullopt)}),
                    folderNode("file:///R/b/", true, true), folderNode("file:///R/c/", false, false)});
    EXPECT_EQ(root.expandableIDs(), (QSet<QString>{"bookmark:R", "file:///R/a/", "file:///R/a/x/"}));
}

TEST(BookmarkFolderNode, RootIdentifiersUseUpperCaseUUIDs)
{
    const QUuid id("{0b8f6d3c-1111-4a2b-9c3d-abcdefabcdef}");
    EXPECT_EQ(BookmarkFolderNode::savedFolderRootID(id), "bookmark:0B8F6D3C-1111-4A2B-9C3D-ABCDEFABCDEF");
    EXPECT_EQ(BookmarkFolderNode::networkLocationRootID(id), "network:0B8F6D3C-1111-4A2B-9C3D-ABCDEFABCDEF");
}

TEST(BookmarkFolderNode, ValueIdentityReachesIntoChildren)
{
    const auto tree = folderNode("bookmark:R", true, true, {folderNode("file:///R/a/", false, std::nullopt)});
    auto labelled = tree;
    labelled.children[0].finderLabel = kestrum::FinderLabel::red;
    EXPECT_NE(tree, labelled);
    EXPECT_NE(qHash(tree), qHash(labelled));
    auto unknownChildren = tree;
    unknownChildren.children[0].hasChildFolders = false;
    EXPECT_NE(tree, unknownChildren);
    EXPECT_NE(qHash(tree), qHash(unknownChildren));
    EXPECT_EQ(qHash(tree), qHash(BookmarkFolderNode(tree)));
}

TEST(BookmarkFolderRootKind, StoredByRawText)
{
    struct Case {
        const char* text;
        std::optional<BookmarkFolderRootKind> kind;
    };
    const Case cases[] = {
        {"folder", BookmarkFolderRootKind::folder},
        {"externalDrive", BookmarkFolderRootKind::externalDrive},
        {"network", BookmarkFolderRootKind::network},
        {"external", std::nullopt},
        {"Folder", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kestrum::enumFromString<BookmarkFolderRootKind>(QString::fromLatin1(c.text)), c.kind);
        if (c.kind) {
            EXPECT_EQ(kestrum::toString(*c.kind), QString::fromLatin1(c.text));
        }
    }
    EXPECT_EQ(qHash(BookmarkFolderRootKind::network), qHash(QStringLiteral("network")));
}
