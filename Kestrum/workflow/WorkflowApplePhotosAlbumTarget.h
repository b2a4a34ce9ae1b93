#pragma once

#include "Kestrum/model/MediaEndpointDestinationRef.h"

#include <QString>

#include <variant>

namespace kestrum {

// One album that receives a workflow's output in the photo library: an album
// that exists, or an album title rendered from a template.
struct WorkflowApplePhotosAlbumTarget {
    struct Existing {
        MediaEndpointDestinationRef album;
        friend bool operator==(const Existing&, const Existing&) = default;
    };
    struct Template {
        QString titleTemplate;
        friend bool operator==(const Template&, const Template&) = default;
    };

    std::variant<Existing, Template> value;

    static WorkflowApplePhotosAlbumTarget existing(MediaEndpointDestinationRef album)
    {
        return {Existing{std::move(album)}};
    }
    static WorkflowApplePhotosAlbumTarget albumTemplate(QString titleTemplate)
    {
        return {Template{std::move(titleTemplate)}};
    }

    friend bool operator==(const WorkflowApplePhotosAlbumTarget&, const WorkflowApplePhotosAlbumTarget&) = default;
};

} // namespace kestrum
