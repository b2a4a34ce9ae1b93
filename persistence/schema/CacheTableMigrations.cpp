#include "persistence/schema/CacheTableMigrations.h"

namespace vantrel::persistence::CacheTableMigrations {

void createGeocodeCache(Database& database)
{
    using Type = ColumnType;
    TableDefinition geocodeCache(QStringLiteral("geocode_cache"));
    geocodeCache.column(QStringLiteral("coordinateKey"), Type::text).primaryKey();
    geocodeCache.column(QStringLiteral("name"), Type::text);
    geocodeCache.column(QStringLiteral("locality"), Type::text);
    geocodeCache.column(QStringLiteral("administrativeArea"), Type::text);
    geocodeCache.column(QStringLiteral("country"), Type::text);
    geocodeCache.column(QStringLiteral("isoCountryCode"), Type::text);
    geocodeCache.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    database.createTable(geocodeCache);
}

void createPersistedPhotoStates(Database& database)
{
    TableDefinition photoStates(QStringLiteral("persisted_photo_states"));
    photoStates.column(QStringLiteral("identifier"), ColumnType::text).primaryKey();
    photoStates.column(QStringLiteral("xmpPayload"), ColumnType::text);
    database.createTable(photoStates);
}

void createMediaMetadataOverlays(Database& database)
{
    using Type = ColumnType;
    TableDefinition overlays(QStringLiteral("media_metadata_overlays"));
    overlays.column(QStringLiteral("sourceKind"), Type::text).notNull();
    overlays.column(QStringLiteral("sourceID"), Type::text).notNull();
    overlays.column(QStringLiteral("cullableRawID"), Type::text).notNull();
    overlays.column(QStringLiteral("xmpPayload"), Type::text);
    overlays.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    overlays.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    overlays.primaryKey({QStringLiteral("sourceKind"), QStringLiteral("sourceID"), QStringLiteral("cullableRawID")});
    database.createTable(overlays);
    database.createIndex(QStringLiteral("media_metadata_overlays_source"), QStringLiteral("media_metadata_overlays"),
                         {QStringLiteral("sourceKind"), QStringLiteral("sourceID")});
}

void createApplePhotosAssetCache(Database& database)
{
    using Type = ColumnType;
    TableDefinition summaries(QStringLiteral("apple_photos_asset_summaries"));
    summaries.column(QStringLiteral("localIdentifier"), Type::text).primaryKey();
    summaries.column(QStringLiteral("summaryData"), Type::blob).notNull();
    summaries.column(QStringLiteral("updatedDate"), Type::datetime).notNull();
    database.createTable(summaries);

    TableDefinition details(QStringLiteral("apple_photos_details_cache"));
    details.column(QStringLiteral("localIdentifier"), Type::text).notNull();
    details.column(QStringLiteral("assetPreference"), Type::text).notNull();
    details.column(QStringLiteral("detailsData"), Type::blob).notNull();
    details.column(QStringLiteral("updatedDate"), Type::datetime).notNull();
    details.primaryKey({QStringLiteral("localIdentifier"), QStringLiteral("assetPreference")});
    database.createTable(details);
}

} // namespace vantrel::persistence::CacheTableMigrations
