#pragma once

#include <QHash>

namespace kestrum {

// What a container of a source's sidebar tree is.
enum class MediaSourceContainerNodeKind {
    sourceRoot, // a top-level container of the source
    folder,
    album,
    smartAlbum,
    virtualGroup, // a section that only groups other containers
};

inline size_t qHash(MediaSourceContainerNodeKind kind, size_t seed = 0) noexcept
{
    return ::qHash(int(kind), seed);
}

} // namespace kestrum
