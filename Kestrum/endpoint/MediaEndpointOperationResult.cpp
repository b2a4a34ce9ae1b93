#include "Kestrum/endpoint/MediaEndpointOperationResult.h"

namespace kestrum {

MediaEndpointOperationResult MediaEndpointOperationResult::failingAll(const std::vector<CullableRef>& refs,
                                                                      const MediaEndpointOperationFailureReason& reason)
{
    MediaEndpointOperationResult result;
    result.failed.reserve(refs.size());
    for (const CullableRef& ref : refs)
        result.failed.push_back({ref, reason});
    return result;
}

} // namespace kestrum
