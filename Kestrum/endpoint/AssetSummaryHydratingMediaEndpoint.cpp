#include "Kestrum/endpoint/AssetSummaryHydratingMediaEndpoint.h"

#include "Kestrum/endpoint/Cullable.h"

namespace kestrum {

std::vector<CullableRef> AssetSummaryHydratingMediaEndpoint::refsNeedingAssetSummaries(
    const std::vector<Cullable>& cullables, std::stop_token)
{
    std::vector<CullableRef> refs;
    refs.reserve(cullables.size());
    for (const auto& cullable : cullables)
        refs.push_back(cullable.ref);
    return refs;
}

} // namespace kestrum
