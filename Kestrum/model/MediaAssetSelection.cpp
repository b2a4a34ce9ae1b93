#include "Kestrum/model/MediaAssetSelection.h"

#include "Kestrum/core/TextCompare.h"

#include <algorithm>
#include <iterator>

namespace kestrum {

MediaAssetSelection MediaAssetSelection::kind(MediaAssetKind assetKind)
{
    MediaAssetSelection selection(Kind::kind);
    selection.kinds_.insert(assetKind);
    return selection;
}

MediaAssetSelection MediaAssetSelection::kinds(QSet<MediaAssetKind> assetKinds)
{
    MediaAssetSelection selection(Kind::kinds);
    selection.kinds_ = std::move(assetKinds);
    return selection;
}

MediaAssetSelection MediaAssetSelection::fileExtensions(const QSet<QString>& extensions)
{
    // Held in composed form so that set equality and membership follow
    // canonical equivalence.
    MediaAssetSelection selection(Kind::fileExtensions);
    for (const QString& extension : extensions)
        selection.extensions_.insert(toNFC(extension));
    return selection;
}

MediaAssetSelection MediaAssetSelection::all()
{
    return MediaAssetSelection(Kind::all);
}

std::optional<MediaAssetKind> MediaAssetSelection::assetKind() const
{
    if (kind_ != Kind::kind)
        return std::nullopt;
    return *kinds_.cbegin();
}

bool MediaAssetSelection::selects(MediaAssetKind assetKind, const std::optional<QString>& fileExtension) const
{
    switch (kind_) {
    case Kind::kind:
    case Kind::kinds:
        return kinds_.contains(assetKind);
    case Kind::fileExtensions:
        return fileExtension && extensions_.contains(toNFC(fileExtension->toLower()));
    case Kind::all:
        return true;
    }
    return false;
}

std::vector<MediaAsset> MediaAssetSelection::selectedAssets(const std::vector<MediaAsset>& assets) const
{
    std::vector<MediaAsset> selected;
    std::copy_if(assets.begin(), assets.end(), std::back_inserter(selected),
                 [this](const MediaAsset& asset) { return selects(asset); });
    return selected;
}

} // namespace kestrum
