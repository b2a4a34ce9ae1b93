#pragma once

#include "Kestrum/model/MediaEndpointContainerNodeKind.h"

#include <QCoreApplication>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace kestrum {
struct MediaSourceContainerNode;
}

namespace vantrel {

// One node of the Photos library tree in the sidebar: a section, All Photos,
// a smart album, an album, a shared album or a folder, with its children in
// the container browser's order. A plain value; the sidebar replaces whole
// trees when it reloads.
struct ApplePhotosContainerNode {
    Q_DECLARE_TR_FUNCTIONS(ApplePhotosContainerNode)

public:
    // The colour in which a node's symbol is drawn, by role; the sidebar rows
    // resolve the role against the current palette.
    enum class Tint {
        iconFolder,     // the theme's folder icon colour
        red,            // favourites
        blue,           // shared albums
        secondaryLabel, // everything else
    };

    // "section.library", "allPhotos", "smart.favorites", "album:…", …
    QString id;
    std::optional<QString> parentID;
    QString displayName;
    kestrum::MediaEndpointContainerNodeKind kind = kestrum::MediaEndpointContainerNodeKind::folder;
    std::optional<qint64> assetCount;
    // The library-local identifier of the album or folder.
    std::optional<QString> containerRawValue;
    bool isVirtualSection = false; // a grouping section, not a library container
    bool isAllPhotos = false;      // the node that opens the whole library
    bool supportsAdd = false;
    bool supportsCreateChildContainers = false;
    bool supportsDelete = false;
    bool supportsReorderChildren = false;
    bool supportsRename = false;
    std::vector<ApplePhotosContainerNode> children;

    // The node converted from a node of the container browser, with the
    // given children: ids as raw texts, display name, kind and capability
    // flags mapped.
    static ApplePhotosContainerNode fromContainerNode(const kestrum::MediaSourceContainerNode& node,
                                                      std::vector<ApplePhotosContainerNode> children);

    // The text shown for a browser node: the fixed sections and All Photos
    // by their localized names, any other container by its own name.
    static QString displayNameForContainer(const kestrum::MediaSourceContainerNode& node);

    // The symbol drawn beside the node's name.
    QString systemImage() const;
    Tint tintColor() const;
    // The node's id and the ids of all its descendants.
    QSet<QString> subtreeIDs() const;

    friend bool operator==(const ApplePhotosContainerNode&, const ApplePhotosContainerNode&) = default;
};

size_t qHash(const ApplePhotosContainerNode& node, size_t seed = 0) noexcept;

} // namespace vantrel
