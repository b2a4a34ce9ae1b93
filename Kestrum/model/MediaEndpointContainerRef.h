#pragma once

#include "Kestrum/model/MediaEndpointID.h"

#include <QStringView>

#include <optional>

namespace kestrum {

// A container (folder, album) that holds items of one endpoint. `rawValue` is
// the endpoint's own form: a folder's file URL text for the filesystem, an
// album's local identifier for the photo library. Distinct from
// MediaEndpointContainerNodeRef even where the texts coincide. Not hashed,
// not ordered, not coded.
struct MediaEndpointContainerRef {
    MediaEndpointID endpointID;
    QString rawValue;

    friend bool operator==(const MediaEndpointContainerRef&, const MediaEndpointContainerRef&) = default;
};

// The filesystem form of a folder: its file URL text, ending in "/".
MediaEndpointContainerRef folderContainerRef(const MediaEndpointID& endpointID, const QString& folderPath);

// The filesystem container of a file: the folder of the file named by a file
// URL text (the URL without its last path component). Nothing when the text
// is not a local file URL.
std::optional<MediaEndpointContainerRef> enclosingFolderContainerRef(const MediaEndpointID& endpointID,
                                                                     QStringView fileURLText);

} // namespace kestrum
