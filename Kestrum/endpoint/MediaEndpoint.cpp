#include "Kestrum/endpoint/MediaEndpoint.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/model/CullableContainerMembership.h"

namespace kestrum {

MediaEndpoint::~MediaEndpoint() = default;

MediaEndpointReadBatch<CullableContainerMembership>
MediaEndpoint::loadContainerMemberships(const std::vector<CullableRef>& refs, std::stop_token stop)
{
    checkCancellation(stop);
    const auto ownID = id();
    MediaEndpointReadBatch<CullableContainerMembership>::ValuesByRef values;
    MediaEndpointReadBatch<CullableContainerMembership>::FailuresByRef failures;
    for (const auto& ref : refs) {
        if (ref.endpointID == ownID)
            values.insert_or_assign(ref, CullableContainerMembership{ref, {}});
        else
            failures.insert_or_assign(ref, MediaEndpointReadError::wrongEndpoint());
    }
    return MediaEndpointReadBatch<CullableContainerMembership>::assemble(refs, std::move(values), std::move(failures));
}

bool MediaEndpoint::answersInterfaceQuery(const MediaEndpointInterfaceQuery&) const
{
    return true;
}

} // namespace kestrum
