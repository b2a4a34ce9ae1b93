#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace vantrel {

// What kind of device a mounted volume is.
KESTRUM_ENUM(VolumeKind, externalDisk, sdCard, diskImage, network, unknown)

// A mounted volume, or a folder below one, as the sidebar lists it.
struct VolumeNode {
    QString id;
    QString name;
    QUrl url;
    // The volume's DCIM folder, when it has one.
    std::optional<QUrl> dcimURL;
    VolumeKind kind = VolumeKind::unknown;
    // 0 for a volume's root.
    int depth = 0;
    // The root of the volume the folder lies on; a volume's own node has
    // its url here.
    QUrl volumeRootURL;
    std::vector<VolumeNode> children;

    friend bool operator==(const VolumeNode&, const VolumeNode&) = default;
};

} // namespace vantrel
