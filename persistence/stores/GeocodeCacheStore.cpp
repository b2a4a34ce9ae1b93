#include "persistence/stores/GeocodeCacheStore.h"

#include "persistence/base/PersistenceLoggers.h"
#include "persistence/stores/FeatureStore.h"

namespace vantrel::persistence {

GeocodeCacheStore::GeocodeCacheStore(std::shared_ptr<DatabaseConnection> database) : database_(std::move(database))
{
}

std::optional<GeocodeCacheEntry> GeocodeCacheStore::entry(const QString& coordinateKey) const
{
    try {
        return database_->read([&](Database& database) { return GeocodeCacheEntry::fetch(database, coordinateKey); });
    } catch (const std::exception& error) {
        qCDebug(lcGeocodeCacheStore, "Failed to fetch geocode cache entry: %s",
                qUtf8Printable(featureStoreErrorDescription(error)));
        return std::nullopt;
    }
}

void GeocodeCacheStore::save(const GeocodeCacheEntry& entry) const
{
    try {
        database_->write([&](Database& database) { entry.save(database); });
    } catch (const std::exception& error) {
        qCDebug(lcGeocodeCacheStore, "Failed to persist geocode cache entry: %s",
                qUtf8Printable(featureStoreErrorDescription(error)));
    }
}

} // namespace vantrel::persistence
