#include "app/browser/RepresentationRules.h"

#include "Kestrum/model/MediaAssetKind.h"

namespace vantrel {

std::vector<kestrum::MediaAsset> separateRepresentationAssets(const kestrum::Cullable& cullable)
{
    const kestrum::MediaAsset* raw = nullptr;
    const kestrum::MediaAsset* processed = nullptr;
    for (const kestrum::MediaAsset& asset : cullable.assets) {
        const kestrum::MediaAsset** slot = asset.kind == kestrum::MediaAssetKind::raw         ? &raw
                                           : asset.kind == kestrum::MediaAssetKind::processed ? &processed
                                                                                              : nullptr;
        if (!slot)
            continue;
        if (*slot)
            return {};
        *slot = &asset;
    }
    std::vector<kestrum::MediaAsset> assets;
    if (raw)
        assets.push_back(*raw);
    if (processed)
        assets.push_back(*processed);
    return assets;
}

std::optional<RepresentationPosition> separateRepresentationPosition(const kestrum::Cullable& cullable,
                                                                     const kestrum::MediaAsset& asset)
{
    const std::vector<kestrum::MediaAsset> assets = separateRepresentationAssets(cullable);
    if (assets.size() < 2)
        return std::nullopt;
    for (size_t index = 0; index < assets.size(); ++index) {
        if (assets[index].ref == asset.ref)
            return RepresentationPosition{index, assets.size()};
    }
    return std::nullopt;
}

} // namespace vantrel
