#pragma once

#include "Kestrum/endpoint/MediaEndpoint.h"

namespace kestrum {

// Refreshes the asset lists (asset summaries) of items already listed.
class AssetSummaryHydratingMediaEndpoint : public virtual MediaEndpoint {
public:
    ~AssetSummaryHydratingMediaEndpoint() override = default;

    // Of the given items, those whose asset list may have changed since they
    // were read; empty when all are current. Never fails. The default
    // declares every item possibly stale: the ref of each given item, in the
    // order given, repeats and refs of other endpoints included.
    virtual std::vector<CullableRef> refsNeedingAssetSummaries(const std::vector<Cullable>& cullables,
                                                               std::stop_token stop);

    // Fresh items, assets included, for the given refs.
    virtual MediaEndpointReadBatch<Cullable> loadAssetSummaries(const std::vector<CullableRef>& refs,
                                                                std::stop_token stop) = 0;
};

} // namespace kestrum
