#include "Kestrum/analysis/ImageAnalysisSourceFingerprint.h"

#include <algorithm>

namespace kestrum {

namespace {

// Unicode scalar order of the canonically composed texts.
bool fingerprintRefLess(const QString& a, const QString& b)
{
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

} // namespace

ImageAnalysisSourceFingerprint ImageAnalysisSourceFingerprint::make(const Cullable& cullable)
{
    ImageAnalysisSourceFingerprint fingerprint;
    fingerprint.cullable = cullable.ref;
    std::vector<const MediaAsset*> kept;
    for (const auto& asset : cullable.assets) {
        switch (asset.kind) {
        case MediaAssetKind::raw:
        case MediaAssetKind::processed:
        case MediaAssetKind::video:
        case MediaAssetKind::thumbnail:
            kept.push_back(&asset);
            break;
        case MediaAssetKind::xmp:
        case MediaAssetKind::companion:
        case MediaAssetKind::unsupported:
            break;
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const MediaAsset* a, const MediaAsset* b) {
        return fingerprintRefLess(a->ref.rawValue, b->ref.rawValue);
    });
    for (const MediaAsset* asset : kept)
        fingerprint.assets.push_back({asset->ref, asset->kind, asset->byteSize, asset->modificationDate});
    return fingerprint;
}

size_t qHash(const ImageAnalysisSourceFingerprint::AssetSnapshot& snapshot, size_t seed) noexcept
{
    seed = qHashMulti(seed, snapshot.ref.endpointID.rawValue, snapshot.ref.rawValue, snapshot.kind);
    seed = qHashMulti(seed, int(snapshot.byteSize.has_value()), snapshot.byteSize.value_or(0));
    seed = qHashMulti(seed, int(snapshot.modificationDate.has_value()));
    if (snapshot.modificationDate)
        seed = qHashMulti(seed, *snapshot.modificationDate);
    return seed;
}

size_t qHash(const ImageAnalysisSourceFingerprint& fingerprint, size_t seed) noexcept
{
    seed = qHashMulti(seed, fingerprint.cullable.endpointID.rawValue, fingerprint.cullable.rawValue,
                      fingerprint.assets.size());
    for (const auto& snapshot : fingerprint.assets)
        seed = qHash(snapshot, seed);
    return seed;
}

} // namespace kestrum
