#include "app/sidebar/ApplePhotosContainerNode.h"

#include "Kestrum/model/MediaSourceContainerNode.h"

#include <QHash>

namespace vantrel {

namespace {

using kestrum::MediaEndpointContainerNodeKind;
using kestrum::MediaSourceContainerCapabilities;
using kestrum::MediaSourceContainerNodeKind;

MediaEndpointContainerNodeKind photosNodeKind(MediaSourceContainerNodeKind kind)
{
    switch (kind) {
    case MediaSourceContainerNodeKind::album:
        return MediaEndpointContainerNodeKind::album;
    case MediaSourceContainerNodeKind::smartAlbum:
        return MediaEndpointContainerNodeKind::smartAlbum;
    case MediaSourceContainerNodeKind::sourceRoot:
    case MediaSourceContainerNodeKind::folder:
    case MediaSourceContainerNodeKind::virtualGroup:
        break;
    }
    return MediaEndpointContainerNodeKind::folder;
}

void collectPhotosSubtreeIDs(const ApplePhotosContainerNode& node, QSet<QString>& ids)
{
    ids.insert(node.id);
    for (const auto& child : node.children)
        collectPhotosSubtreeIDs(child, ids);
}

} // namespace

ApplePhotosContainerNode ApplePhotosContainerNode::fromContainerNode(const kestrum::MediaSourceContainerNode& node,
                                                                     std::vector<ApplePhotosContainerNode> children)
{
    const auto capabilities = node.capabilities;
    ApplePhotosContainerNode converted;
    converted.id = node.id.rawValue;
    if (node.parentID)
        converted.parentID = node.parentID->rawValue;
    converted.displayName = displayNameForContainer(node);
    converted.kind = photosNodeKind(node.kind);
    converted.assetCount = node.assetCount;
    converted.containerRawValue = node.containerRawValue;
    converted.isVirtualSection = node.kind == MediaSourceContainerNodeKind::virtualGroup;
    converted.isAllPhotos = converted.id == u"allPhotos";
    converted.supportsAdd = capabilities.contains(MediaSourceContainerCapabilities::canAddAssets);
    converted.supportsCreateChildContainers =
        capabilities.contains(MediaSourceContainerCapabilities::canCreateChildren);
    converted.supportsDelete = capabilities.contains(MediaSourceContainerCapabilities::canDeleteContainer);
    converted.supportsReorderChildren = capabilities.contains(MediaSourceContainerCapabilities::canReorderChildren);
    converted.supportsRename = capabilities.contains(MediaSourceContainerCapabilities::canRenameContainer);
    converted.children = std::move(children);
    return converted;
}

QString ApplePhotosContainerNode::displayNameForContainer(const kestrum::MediaSourceContainerNode& node)
{
    const QString& id = node.id.rawValue;
    if (id == u"section.library")
        return tr("Library");
    if (id == u"section.albums")
        return tr("Albums");
    if (id == u"section.shared")
        return tr("Shared Albums");
    if (id == u"allPhotos")
        return tr("All Photos");
    return node.displayName;
}

QString ApplePhotosContainerNode::systemImage() const
{
    if (isAllPhotos)
        return QStringLiteral("photo.stack.fill");
    if (isVirtualSection)
        return QStringLiteral("folder.fill");
    static const std::pair<const char16_t*, const char*> smartAlbumSymbols[] = {
        {u"smart.recentlyAdded", "clock.fill"},
        {u"smart.favorites", "heart.fill"},
        {u"smart.screenshots", "camera.viewfinder"},
        {u"smart.selfies", "person.crop.square"},
        {u"smart.panoramas", "pano.fill"},
        {u"smart.raw", "camera.aperture"},
        {u"smart.videos", "video.fill"},
        {u"smart.photoStream", "icloud.fill"},
    };
    for (const auto& [smartID, symbol] : smartAlbumSymbols) {
        if (id == QStringView(smartID))
            return QString::fromLatin1(symbol);
    }
    if (id.startsWith(u"sharedAlbum:"))
        return QStringLiteral("person.2.fill");
    switch (kind) {
    case MediaEndpointContainerNodeKind::folder:
        return QStringLiteral("folder.fill");
    case MediaEndpointContainerNodeKind::album:
        return QStringLiteral("photo.on.rectangle");
    case MediaEndpointContainerNodeKind::smartAlbum:
        break;
    }
    return QStringLiteral("sparkles.rectangle.stack");
}

ApplePhotosContainerNode::Tint ApplePhotosContainerNode::tintColor() const
{
    if (isVirtualSection || kind == MediaEndpointContainerNodeKind::folder)
        return Tint::iconFolder;
    if (id == u"smart.favorites")
        return Tint::red;
    if (id.startsWith(u"sharedAlbum:"))
        return Tint::blue;
    return Tint::secondaryLabel;
}

QSet<QString> ApplePhotosContainerNode::subtreeIDs() const
{
    QSet<QString> ids;
    collectPhotosSubtreeIDs(*this, ids);
    return ids;
}

size_t qHash(const ApplePhotosContainerNode& node, size_t seed) noexcept
{
    seed = qHashMulti(seed, node.id, node.parentID.value_or(QString()), node.parentID.has_value(), node.displayName,
                      node.kind, node.assetCount.value_or(0), node.assetCount.has_value(),
                      node.containerRawValue.value_or(QString()), node.containerRawValue.has_value());
    seed =
        qHashMulti(seed, node.isVirtualSection, node.isAllPhotos, node.supportsAdd, node.supportsCreateChildContainers,
                   node.supportsDelete, node.supportsReorderChildren, node.supportsRename);
    for (const auto& child : node.children)
        seed = qHash(child, seed);
    return seed;
}

} // namespace vantrel
