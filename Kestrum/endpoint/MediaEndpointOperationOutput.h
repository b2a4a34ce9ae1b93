#pragma once

#include "Kestrum/endpoint/CreatedCullable.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaResourceSnapshot.h"

#include <QString>

#include <variant>

namespace kestrum {

// One resource an endpoint write touched, for the activity log.
struct MediaEndpointOperationOutput {
    enum class Kind {
        copiedAsset,
        movedAsset,
        renamedAsset,
        createdCullable,
        updatedResource,
        addedToContainer,
        removedFromContainer
    };

    struct CopiedAsset {
        MediaResourceSnapshot source;
        MediaResourceSnapshot destination;
        friend bool operator==(const CopiedAsset&, const CopiedAsset&) = default;
    };
    struct MovedAsset {
        MediaResourceSnapshot source;
        MediaResourceSnapshot destination;
        friend bool operator==(const MovedAsset&, const MovedAsset&) = default;
    };
    struct RenamedAsset {
        MediaResourceSnapshot source;
        MediaResourceSnapshot destination;
        friend bool operator==(const RenamedAsset&, const RenamedAsset&) = default;
    };
    // One item created, with where it was created.
    struct CreatedCullable {
        kestrum::CreatedCullable created;
        MediaResourceSnapshot location;
        friend bool operator==(const CreatedCullable&, const CreatedCullable&) = default;
    };
    // A resource whose content the operation changed.
    struct UpdatedResource {
        MediaResourceSnapshot resource;
        friend bool operator==(const UpdatedResource&, const UpdatedResource&) = default;
    };
    struct AddedToContainer {
        CullableRef cullable;
        MediaResourceSnapshot container;
        friend bool operator==(const AddedToContainer&, const AddedToContainer&) = default;
    };
    struct RemovedFromContainer {
        CullableRef cullable;
        MediaResourceSnapshot container;
        friend bool operator==(const RemovedFromContainer&, const RemovedFromContainer&) = default;
    };

    std::variant<CopiedAsset, MovedAsset, RenamedAsset, CreatedCullable, UpdatedResource, AddedToContainer,
                 RemovedFromContainer>
        value;

    Kind kind() const { return static_cast<Kind>(value.index()); }

    // The line of the activity log ("Copied to …", "Renamed a to b", …). A
    // snapshot reads as its location's text, else its display name, else
    // "—"; a rename names the two files, "Item" for a missing name.
    QString activityLogText() const;

    friend bool operator==(const MediaEndpointOperationOutput&, const MediaEndpointOperationOutput&) = default;
};

} // namespace kestrum
