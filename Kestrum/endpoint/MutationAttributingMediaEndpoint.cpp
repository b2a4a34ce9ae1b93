#include "Kestrum/endpoint/MutationAttributingMediaEndpoint.h"

#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/metadata/EXIFUpdate.h"

namespace kestrum {

MediaEndpointOperationResult MutationAttributingMediaEndpoint::updateEXIF(const std::vector<EXIFUpdate>& updates,
                                                                          std::stop_token stop)
{
    return updateEXIF(updates, std::nullopt, std::move(stop));
}

MediaEndpointOperationResult MutationAttributingMediaEndpoint::perform(const MediaEndpointOperation& operation,
                                                                       std::stop_token stop)
{
    return perform(operation, std::nullopt, std::move(stop));
}

} // namespace kestrum
