#pragma once

#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaEndpointContainerRef.h"

#include <optional>
#include <variant>
#include <vector>

namespace kestrum {

// A change asked of an endpoint for many items at once. Each case is a
// small struct; the endpoint answers with a MediaEndpointOperationResult.
struct MediaEndpointOperation {
    using MediaAssetSelection = kestrum::MediaAssetSelection;

    // In case order; the case name `permenentlyDelete` is spelled so.
    enum class Kind {
        trash,
        permenentlyDelete,
        rename,
        updateMetadata,
        setFinderLabel,
        setUserImmutable,
        addToContainer,
        removeFromContainer
    };

    // Move the selected files of every item to the Trash.
    struct Trash {
        std::vector<CullableRef> refs;
        MediaAssetSelection assets;
        friend bool operator==(const Trash&, const Trash&) = default;
    };
    // Delete the selected files of every item for good.
    struct PermenentlyDelete {
        std::vector<CullableRef> refs;
        MediaAssetSelection selection;
        friend bool operator==(const PermenentlyDelete&, const PermenentlyDelete&) = default;
    };
    struct Rename {
        std::vector<RenameRequest> requests;
        friend bool operator==(const Rename&, const Rename&) = default;
    };
    struct UpdateMetadata {
        std::vector<MetadataUpdate> updates;
        friend bool operator==(const UpdateMetadata&, const UpdateMetadata&) = default;
    };
    // Set the label of the selected files (`none` clears it).
    struct SetFinderLabel {
        std::vector<CullableRef> refs;
        FinderLabel label;
        MediaAssetSelection selection;
        friend bool operator==(const SetFinderLabel&, const SetFinderLabel&) = default;
    };
    // Lock (true) or unlock (false) the selected files.
    struct SetUserImmutable {
        std::vector<CullableRef> refs;
        bool isUserImmutable;
        MediaAssetSelection selection;

        // The lock state a selected file of `kind` gets: the requested one,
        // except XMP sidecars and companion files, which are always unlocked.
        bool lockStateFor(MediaAssetKind kind) const { return isUserImmutable && !isSidecarKind(kind); }

        friend bool operator==(const SetUserImmutable&, const SetUserImmutable&) = default;
    };
    // Add the items to a container (an album) of the endpoint.
    struct AddToContainer {
        std::vector<CullableRef> refs;
        MediaEndpointContainerRef container;
        MediaAssetSelection selection;
        friend bool operator==(const AddToContainer&, const AddToContainer&) = default;
    };
    struct RemoveFromContainer {
        std::vector<CullableRef> refs;
        MediaEndpointContainerRef container;
        MediaAssetSelection selection;
        friend bool operator==(const RemoveFromContainer&, const RemoveFromContainer&) = default;
    };

    std::variant<Trash, PermenentlyDelete, Rename, UpdateMetadata, SetFinderLabel, SetUserImmutable, AddToContainer,
                 RemoveFromContainer>
        value;

    static MediaEndpointOperation trash(std::vector<CullableRef> refs, MediaAssetSelection assets);
    static MediaEndpointOperation permenentlyDelete(std::vector<CullableRef> refs, MediaAssetSelection selection);
    static MediaEndpointOperation rename(std::vector<RenameRequest> requests);
    static MediaEndpointOperation updateMetadata(std::vector<MetadataUpdate> updates);
    static MediaEndpointOperation setFinderLabel(std::vector<CullableRef> refs, FinderLabel label,
                                                 MediaAssetSelection selection);
    static MediaEndpointOperation setUserImmutable(std::vector<CullableRef> refs, bool isUserImmutable,
                                                   MediaAssetSelection selection);
    static MediaEndpointOperation addToContainer(std::vector<CullableRef> refs, MediaEndpointContainerRef container,
                                                 MediaAssetSelection selection);
    static MediaEndpointOperation removeFromContainer(std::vector<CullableRef> refs,
                                                      MediaEndpointContainerRef container,
                                                      MediaAssetSelection selection);

    Kind kind() const { return static_cast<Kind>(value.index()); }

    // The items the operation names, in order, duplicates kept: the listed
    // refs, or the refs of the rename requests or of the metadata updates.
    // An endpoint that cannot perform the case at all fails exactly these
    // (MediaEndpointOperationResult::failingAll).
    std::vector<CullableRef> cullableRefs() const;

    // The asset selection of the case (`assets` for trash); nothing for
    // rename and updateMetadata.
    std::optional<MediaAssetSelection> selection() const;

    // Same case and equal payloads, lists in order.
    friend bool operator==(const MediaEndpointOperation&, const MediaEndpointOperation&) = default;
};

} // namespace kestrum
