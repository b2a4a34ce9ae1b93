#include "Kestrum/model/MutationAttributingMediaEndpoint.h"

#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/model/MediaEndpointOperation.h"
#include "Kestrum/model/MediaEndpointOperationResult.h"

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
