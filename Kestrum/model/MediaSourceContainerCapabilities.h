#pragma once

#include "Kestrum/core/OptionSet.h"

namespace kestrum {

// What may be done with a container of a source's sidebar tree. The sets in
// use: 39 on every folder-browser node, 69 on an FTP root, 709 on an FTP
// folder, 4 on the photo library's "Library" and "Shared Albums" sections,
// 324 on its "Albums" section and 1 on its "All Photos" container.
struct MediaSourceContainerCapabilities : OptionSet<MediaSourceContainerCapabilities> {
    using OptionSet::OptionSet;

    // Carried as the sources set them; nothing tests these four.
    static const MediaSourceContainerCapabilities canBrowseAssets;    // folder browser, FTP, "All Photos"
    static const MediaSourceContainerCapabilities isFileSystemFolder; // folder browser only
    static const MediaSourceContainerCapabilities canContainChildren; // folder browser, FTP, library sections
    static const MediaSourceContainerCapabilities canImportAssets;    // folder browser, albums taking new content

    static const MediaSourceContainerCapabilities canAddAssets;      // existing assets can be added
    static const MediaSourceContainerCapabilities canRemoveAssets;   // assets can be taken out
    static const MediaSourceContainerCapabilities canCreateChildren; // new child containers can be made in it
    static const MediaSourceContainerCapabilities canDeleteContainer;
    static const MediaSourceContainerCapabilities canReorderChildren;
    static const MediaSourceContainerCapabilities canRenameContainer;
};

inline constexpr MediaSourceContainerCapabilities MediaSourceContainerCapabilities::canBrowseAssets(1);
inline constexpr MediaSourceContainerCapabilities MediaSourceContainerCapabilities::isFileSystemFolder(2);
inline constexpr MediaSourceContainerCapabilities MediaSourceContainerCapabilities::canContainChildren(4);
inline constexpr MediaSourceContainerCapabilities MediaSourceContainerCapabilities::canAddAssets(8);
inline constexpr MediaSourceContainerCapabilities MediaSourceContainerCapabilities::canRemoveAssets(16);
inline constexpr MediaSourceContainerCapabilities MediaSourceContainerCapabilities::canImportAssets(32);
inline constexpr MediaSourceContainerCapabilities MediaSourceContainerCapabilities::canCreateChildren(64);
inline constexpr MediaSourceContainerCapabilities MediaSourceContainerCapabilities::canDeleteContainer(128);
inline constexpr MediaSourceContainerCapabilities MediaSourceContainerCapabilities::canReorderChildren(256);
inline constexpr MediaSourceContainerCapabilities MediaSourceContainerCapabilities::canRenameContainer(512);

} // namespace kestrum
