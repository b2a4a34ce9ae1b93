#include "Kestrum/model/MediaResourceSnapshot.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/model/MediaAsset.h"

#include <QFileInfo>
#include <QUrl>

namespace kestrum {

namespace {

QString kindDisplayName(MediaAssetKind kind)
{
    switch (kind) {
    case MediaAssetKind::raw:
        return QStringLiteral("RAW file");
    case MediaAssetKind::processed:
        return QStringLiteral("Processed file");
    case MediaAssetKind::video:
        return QStringLiteral("Video file");
    case MediaAssetKind::xmp:
        return QStringLiteral("XMP sidecar");
    case MediaAssetKind::companion:
        return QStringLiteral("Companion file");
    case MediaAssetKind::thumbnail:
        return QStringLiteral("Thumbnail");
    case MediaAssetKind::unsupported:
        break;
    }
    return QStringLiteral("Unsupported file");
}

} // namespace

MediaResourceSnapshot MediaResourceSnapshot::fromAsset(const MediaAsset& asset,
                                                       const std::optional<QString>& fallbackDisplayName)
{
    MediaResourceSnapshot snapshot{MediaResourceRef{asset.ref}, std::nullopt, std::nullopt};

    const auto name = asset.displayName ? asset.displayName : fallbackDisplayName;
    const auto& extension = asset.fileExtension;
    if (name && extension) {
        if (name->toLower().endsWith(QLatin1Char('.') + extension->toLower()))
            snapshot.displayName = *name;
        else
            snapshot.displayName = *name + QLatin1Char('.') + extension->toUpper();
    } else if (name) {
        snapshot.displayName = *name;
    } else if (extension) {
        snapshot.displayName = extension->toUpper() + QStringLiteral(" file");
    } else {
        snapshot.displayName = kindDisplayName(asset.kind);
    }

    const QUrl url(asset.ref.rawValue, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile()) {
        const auto path = url.toLocalFile();
        const auto resolved = QFileInfo(path).canonicalFilePath();
        snapshot.location = MediaLocationSnapshot{asset.ref.endpointID, MediaEndpointKind::filesystem, std::nullopt,
                                                  resolved.isEmpty() ? path : resolved};
    }
    return snapshot;
}

bool operator==(const MediaResourceSnapshot& a, const MediaResourceSnapshot& b)
{
    return a.ref == b.ref && canonicallyEqual(a.displayName, b.displayName) && a.location == b.location;
}

} // namespace kestrum
