#include "Kestrum/endpoint/Cullable.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/core/TextCompare.h"

#include <algorithm>

namespace kestrum {

namespace {

int precedenceRank(MediaAssetKind kind)
{
    switch (kind) {
    case MediaAssetKind::processed:
        return 0;
    case MediaAssetKind::raw:
        return 1;
    case MediaAssetKind::video:
        return 2;
    case MediaAssetKind::thumbnail:
        return 3;
    case MediaAssetKind::unsupported:
        return 4;
    case MediaAssetKind::xmp:
        return 5;
    case MediaAssetKind::companion:
        return 6;
    }
    return 7;
}

const QString& precedenceName(const MediaAsset& asset)
{
    return asset.displayName ? *asset.displayName : asset.ref.rawValue;
}

bool precedes(const MediaAsset* a, const MediaAsset* b)
{
    const int rankA = precedenceRank(a->kind);
    const int rankB = precedenceRank(b->kind);
    if (rankA != rankB)
        return rankA < rankB;
    return localizedCaseInsensitiveCompare(precedenceName(*a), precedenceName(*b)) < 0;
}

bool givesFinderLabel(const MediaAsset& asset)
{
    return !isSidecarKind(asset.kind) && asset.finderLabelNumber && *asset.finderLabelNumber >= 1 &&
           *asset.finderLabelNumber <= 7;
}

} // namespace

bool Cullable::isUserImmutable() const
{
    return std::any_of(assets.begin(), assets.end(),
                       [](const MediaAsset& asset) { return !isSidecarKind(asset.kind) && asset.isUserImmutable; });
}

std::optional<qint64> Cullable::totalByteSize() const
{
    if (assets.empty())
        return std::nullopt;
    qint64 total = 0;
    for (const MediaAsset& asset : assets) {
        if (!asset.byteSize || __builtin_add_overflow(total, *asset.byteSize, &total))
            return std::nullopt;
    }
    return total;
}

FinderLabel Cullable::finderLabel() const
{
    // Only assets that can give the label take part; most items have none
    // or one, and then there is nothing to order.
    std::vector<const MediaAsset*> labelled;
    for (const MediaAsset& asset : assets) {
        if (givesFinderLabel(asset))
            labelled.push_back(&asset);
    }
    if (labelled.empty())
        return FinderLabel::none;
    if (labelled.size() > 1)
        std::stable_sort(labelled.begin(), labelled.end(), precedes);
    return finderLabelFromLabelNumber(*labelled.front()->finderLabelNumber);
}

bool operator==(const Cullable& a, const Cullable& b)
{
    return a.ref == b.ref && canonicallyEqual(a.baseName, b.baseName) && a.assets == b.assets;
}

} // namespace kestrum
