#include "Kestrum/query/CullableSortValues.h"

#include "Kestrum/core/TextCompare.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace kestrum {

namespace {

int fileTypeKindPriority(MediaAssetKind kind)
{
    switch (kind) {
    case MediaAssetKind::raw:
        return 0;
    case MediaAssetKind::processed:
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

} // namespace

std::optional<QDateTime> latestModificationDate(const Cullable& cullable)
{
    std::optional<QDateTime> latest;
    for (const auto& asset : cullable.assets) {
        if (isSidecarKind(asset.kind) || !asset.modificationDate)
            continue;
        if (!latest || *latest < *asset.modificationDate)
            latest = asset.modificationDate;
    }
    return latest;
}

std::optional<QString> fileTypeSortText(const Cullable& cullable)
{
    std::vector<const MediaAsset*> assets;
    assets.reserve(cullable.assets.size());
    for (const auto& asset : cullable.assets) {
        if (!isSidecarKind(asset.kind))
            assets.push_back(&asset);
    }
    std::stable_sort(assets.begin(), assets.end(), [](const MediaAsset* a, const MediaAsset* b) {
        const int ka = fileTypeKindPriority(a->kind);
        const int kb = fileTypeKindPriority(b->kind);
        if (ka != kb)
            return ka < kb;
        return localizedCaseInsensitiveCompare(a->fileExtension.value_or(QString()),
                                               b->fileExtension.value_or(QString())) < 0;
    });
    QStringList kept;
    QSet<QString> seen;
    for (const auto* asset : assets) {
        if (!asset->fileExtension)
            continue;
        const QString upper = asset->fileExtension->toUpper();
        if (!seen.contains(upper)) {
            seen.insert(upper);
            kept.append(upper);
        }
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(QLatin1Char('+'));
}

std::optional<int> flagStatusRank(const SessionCullable& item)
{
    if (!item.details)
        return std::nullopt;
    if (!item.details->metadata)
        return 0;
    const XMPPayload& payload = item.details->metadata->payload;
    if (payload.workflow.rating && *payload.workflow.rating < 0)
        return -1;
    return payload.vantrel.isFlagged == true ? 1 : 0;
}

} // namespace kestrum
