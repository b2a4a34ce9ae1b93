#pragma once

#include "persistence/base/Database.h"

namespace vantrel::persistence {

// The migration bodies that build the cache and per-item state tables. Each
// runs inside its migration's transaction and throws DatabaseError.
namespace CacheTableMigrations {

// Part of "v5 geocode_cache custom_orders persisted_photo_states".
void createGeocodeCache(Database& database);
// Part of "v5 geocode_cache custom_orders persisted_photo_states".
void createPersistedPhotoStates(Database& database);
// The schema step of "v14 media metadata overlays": the table and its index
// "media_metadata_overlays_source".
void createMediaMetadataOverlays(Database& database);
// "v37 Apple Photos asset cache": summaries, then details.
void createApplePhotosAssetCache(Database& database);

} // namespace CacheTableMigrations

} // namespace vantrel::persistence
