#pragma once

#include <QHash>

namespace kestrum {

// The sort of a node of an endpoint's container tree. No coded form.
enum class MediaEndpointContainerNodeKind {
    folder,     // a directory of a file-based source, or a folder of albums
    album,      // an album of the photo library
    smartAlbum, // a smart album, whose contents the library chooses
};

inline size_t qHash(MediaEndpointContainerNodeKind kind, size_t seed = 0) noexcept
{
    return ::qHash(int(kind), seed);
}

} // namespace kestrum
