#pragma once

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/CreateCullableRequestID.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaEndpointDestinationRef.h"
#include "Kestrum/model/NameCollisionPolicy.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"

#include <QString>

#include <optional>

namespace kestrum {

// A request to move an item of another endpoint into this one directly
// (without passing through local files). Immutable.
class MoveCullableRequest {
public:
    MoveCullableRequest(CreateCullableRequestID id, Cullable source, QString preferredBaseName,
                        std::optional<MediaEndpointDestinationRef> destination, MediaAssetSelection selection,
                        NameCollisionPolicy collisionPolicy, WorkflowExtensionCaseOption extensionCase);

    const CreateCullableRequestID& id() const { return id_; }
    // The item to move, as its own endpoint lists it.
    const Cullable& source() const { return source_; }
    // The base name of the moved item at the destination.
    const QString& preferredBaseName() const { return preferredBaseName_; }
    // Nothing: the endpoint's default place.
    const std::optional<MediaEndpointDestinationRef>& destination() const { return destination_; }
    // Which of the source's assets are moved.
    const MediaAssetSelection& selection() const { return selection_; }
    NameCollisionPolicy collisionPolicy() const { return collisionPolicy_; }
    WorkflowExtensionCaseOption extensionCase() const { return extensionCase_; }

    // All seven fields; the base name by canonical equivalence.
    friend bool operator==(const MoveCullableRequest& a, const MoveCullableRequest& b);

private:
    CreateCullableRequestID id_;
    Cullable source_;
    QString preferredBaseName_;
    std::optional<MediaEndpointDestinationRef> destination_;
    MediaAssetSelection selection_;
    NameCollisionPolicy collisionPolicy_;
    WorkflowExtensionCaseOption extensionCase_;
};

} // namespace kestrum
