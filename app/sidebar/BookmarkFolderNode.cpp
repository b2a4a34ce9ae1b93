#include "app/sidebar/BookmarkFolderNode.h"

#include "persistence/records/BookmarkRecord.h"

namespace vantrel {

namespace {

void collectExpandableFolderIDs(const BookmarkFolderNode& node, QSet<QString>& ids)
{
    const bool expandable = node.childrenLoaded ? !node.children.empty() : node.hasChildFolders.value_or(true);
    if (expandable)
        ids.insert(node.id);
    for (const auto& child : node.children)
        collectExpandableFolderIDs(child, ids);
}

} // namespace

QString BookmarkFolderNode::savedFolderRootID(const QUuid& savedFolderID)
{
    return QStringLiteral("bookmark:") + savedFolderID.toString(QUuid::WithoutBraces).toUpper();
}

BookmarkFolderNode BookmarkFolderNode::savedFolderRoot(const persistence::BookmarkRecord& record)
{
    BookmarkFolderNode node;
    node.id = savedFolderRootID(record.id);
    node.displayName = record.name;
    node.containerRawValue = record.urlPath;
    if (record.rootKindRaw)
        node.rootKind = kestrum::enumFromString<BookmarkFolderRootKind>(QStringView(*record.rootKindRaw))
                            .value_or(BookmarkFolderRootKind::folder);
    return node;
}

QString BookmarkFolderNode::networkLocationRootID(const QUuid& locationID)
{
    return QStringLiteral("network:") + locationID.toString(QUuid::WithoutBraces).toUpper();
}

QSet<QString> BookmarkFolderNode::expandableIDs() const
{
    QSet<QString> ids;
    collectExpandableFolderIDs(*this, ids);
    return ids;
}

size_t qHash(const BookmarkFolderNode& node, size_t seed) noexcept
{
    seed = qHashMulti(seed, node.id, node.parentID.value_or(QString()), node.parentID.has_value(), node.displayName,
                      node.assetCount.value_or(0), node.assetCount.has_value(),
                      node.containerRawValue.value_or(QString()), node.containerRawValue.has_value());
    seed = qHashMulti(seed, node.finderLabel, node.hasChildFolders.value_or(false), node.hasChildFolders.has_value(),
                      node.rootKind, node.childrenLoaded);
    for (const auto& child : node.children)
        seed = qHash(child, seed);
    return seed;
}

} // namespace vantrel
