#pragma once

#include "persistence/base/DatabaseConnection.h"
#include "persistence/records/ApplePhotosAssetCaching.h"

#include <memory>

namespace vantrel::persistence {

// The Photos-library asset cache in the application database: one summary
// per asset (apple_photos_asset_summaries) and one details value per asset
// and asset preference (apple_photos_details_cache), each as its JSON.
// Stores, replaces and returns values by key; judging whether a value is
// still current is the caller's. No eviction. Holds no state besides the
// database, so it may be called from any thread; it does not log.
class ApplePhotosAssetCacheStore : public ApplePhotosAssetCaching {
public:
    explicit ApplePhotosAssetCacheStore(std::shared_ptr<DatabaseConnection> database);

    // Reads bind at most this many identifiers per statement; all chunks of
    // one call run in one read.
    static constexpr qsizetype identifiersPerStatement = 500;

    QHash<QString, ApplePhotosCachedAssetSummary> cachedAssetSummaries(const QStringList& localIdentifiers) override;
    void storeAssetSummaries(const std::vector<ApplePhotosCachedAssetSummary>& summaries) override;
    QHash<QString, ApplePhotosCachedDetails> cachedDetails(const QStringList& localIdentifiers,
                                                           const QString& assetPreference) override;
    void storeDetails(const std::vector<ApplePhotosCachedDetails>& details) override;

    // Empties the summaries table; a failure is dropped.
    void removeAllAssetSummaries();

private:
    std::shared_ptr<DatabaseConnection> database_;
};

} // namespace vantrel::persistence
