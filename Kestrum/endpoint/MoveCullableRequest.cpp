#include "Kestrum/endpoint/MoveCullableRequest.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

MoveCullableRequest::MoveCullableRequest(CreateCullableRequestID id, Cullable source, QString preferredBaseName,
                                         std::optional<MediaEndpointDestinationRef> destination,
                                         MediaAssetSelection selection, NameCollisionPolicy collisionPolicy,
                                         WorkflowExtensionCaseOption extensionCase)
    : id_(std::move(id)), source_(std::move(source)), preferredBaseName_(std::move(preferredBaseName)),
      destination_(std::move(destination)), selection_(std::move(selection)), collisionPolicy_(collisionPolicy),
      extensionCase_(extensionCase)
{
}

bool operator==(const MoveCullableRequest& a, const MoveCullableRequest& b)
{
    return a.id_ == b.id_ && a.source_ == b.source_ && canonicallyEqual(a.preferredBaseName_, b.preferredBaseName_) &&
           a.destination_ == b.destination_ && a.selection_ == b.selection_ &&
           a.collisionPolicy_ == b.collisionPolicy_ && a.extensionCase_ == b.extensionCase_;
}

} // namespace kestrum
