#include "Kestrum/model/CompanionFiles.h"

#include "Kestrum/core/TextCompare.h"
#include "Kestrum/model/MediaFileTypes.h"
#include "Kestrum/model/PathText.h"

#include <QSet>

namespace kestrum {

namespace {

// Extensions compare lowercased and canonically.
QString extensionKey(const QString& extension)
{
    return toNFC(extension.toLower());
}

// The name a companion asset is judged by.
QString companionName(const MediaAsset& asset)
{
    if (asset.displayName)
        return *asset.displayName;
    const QString& rawValue = asset.ref.rawValue;
    return lastPathComponent(urlReferencePath(rawValue).value_or(rawValue));
}

} // namespace

std::optional<QString> companionPrimaryExtension(QStringView path)
{
    if (mediaAssetKindFromFileExtension(pathExtension(path)) != MediaAssetKind::companion)
        return std::nullopt;
    QString inner = pathExtension(deletingPathExtension(path));
    if (!isPrimaryKind(mediaAssetKindFromFileExtension(inner)))
        return std::nullopt;
    return inner;
}

std::vector<MediaAsset> addingCompanions(const std::vector<MediaAsset>& all, const std::vector<MediaAsset>& selected)
{
    QSet<MediaAssetRef> selectedRefs;
    for (const MediaAsset& asset : selected)
        selectedRefs.insert(asset.ref);

    qsizetype primaryCount = 0;
    QSet<MediaAssetRef> selectedPrimaryRefs;
    QSet<QString> selectedPrimaryExtensions;
    for (const MediaAsset& asset : all) {
        if (!isPrimaryKind(asset.kind))
            continue;
        ++primaryCount;
        if (!selectedRefs.contains(asset.ref))
            continue;
        selectedPrimaryRefs.insert(asset.ref);
        if (asset.fileExtension)
            selectedPrimaryExtensions.insert(extensionKey(*asset.fileExtension));
    }
    const bool everyPrimarySelected = primaryCount > 0 && selectedPrimaryRefs.size() == primaryCount;

    std::vector<MediaAsset> result = selected;
    for (const MediaAsset& asset : all) {
        if (asset.kind != MediaAssetKind::companion || selectedRefs.contains(asset.ref))
            continue;
        const QString name = companionName(asset);
        bool goes = everyPrimarySelected;
        // Only a companion extension can carry the primary extension it
        // belongs to; any other extension (or none) leaves the rule above.
        if (mediaAssetKindFromFileExtension(pathExtension(name)) == MediaAssetKind::companion) {
            const QString inner = pathExtension(deletingPathExtension(name));
            if (isPrimaryKind(mediaAssetKindFromFileExtension(inner)))
                goes = selectedPrimaryExtensions.contains(extensionKey(inner));
        }
        if (goes)
            result.push_back(asset);
    }
    return result;
}

} // namespace kestrum
