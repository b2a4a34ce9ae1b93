#pragma once

#include "platform/ApplePhotosReplacementError.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace vantrel {

// One asset to replace, with the application's stored metadata to embed in
// the replacement's image, in its stored (JSON) form.
struct ApplePhotosReplacementRequest {
    QString assetIdentifier;
    std::optional<nlohmann::json> persistedXMP;
};

// One asset replaced.
struct ApplePhotosReplacementResult {
    QString oldAssetIdentifier;
    QString newAssetIdentifier;
    int restoredRegularAlbumCount = 0;
    // Shared albums the replacement was not added to.
    QStringList skippedSharedAlbumTitles;
    QStringList warnings;
};

// What a bulk replacement did: the replaced assets, the failed ones, and
// whether the user refused the library's delete confirmation.
struct ApplePhotosBulkReplacementResult {
    struct Failure {
        QString assetIdentifier;
        ApplePhotosReplacementError error;
    };
    std::vector<ApplePhotosReplacementResult> successes;
    std::vector<Failure> failures;
    bool userCancelled = false;
};

} // namespace vantrel

namespace vantrel {

// The warnings a replacement can carry about the original's albums.
QString albumNotFoundWarning(const QString& albumTitle);
QString albumNotWritableWarning(const QString& albumTitle);
QString sharedAlbumNotRestoredWarning(const QString& albumTitle);

} // namespace vantrel
