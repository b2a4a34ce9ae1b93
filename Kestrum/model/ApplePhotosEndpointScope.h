#pragma once

#include <QString>

#include <variant>

namespace kestrum {

// The part of the Photos library an endpoint serves: one album, one smart
// album (each by its library-local identifier) or every photo.
struct ApplePhotosEndpointScope {
    struct Album {
        QString localIdentifier;
        friend bool operator==(const Album&, const Album&) = default;
    };
    struct SmartAlbum {
        QString localIdentifier;
        friend bool operator==(const SmartAlbum&, const SmartAlbum&) = default;
    };
    struct AllPhotos {
        friend bool operator==(const AllPhotos&, const AllPhotos&) = default;
    };

    std::variant<Album, SmartAlbum, AllPhotos> value = AllPhotos{};

    friend bool operator==(const ApplePhotosEndpointScope&, const ApplePhotosEndpointScope&) = default;
};

} // namespace kestrum
