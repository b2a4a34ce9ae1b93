#pragma once

#include "persistence/base/Database.h"

namespace vantrel::persistence {

// The migration bodies that build the tables of where media comes from and
// how folders were arranged: bookmarks, network_locations, remote_servers,
// recent_folders and custom_orders. Each runs inside its migration's
// transaction and throws DatabaseError.
namespace SourceTableMigrations {

// Part of "v1 bookmarks network_locations keybinding_presets".
void createBookmarksAndNetworkLocations(Database& database);
// Part of "v5 geocode_cache custom_orders persisted_photo_states": the table
// and its index "custom_orders_folder".
void createCustomOrders(Database& database);
// "v10 recent_folders"
void createRecentFolders(Database& database);
// "v28 bookmark root kind"
void addBookmarkRootKind(Database& database);
// "v38 FTP server profiles": only when no remote_servers table exists (an
// earlier desktop build may have made one; its shape is then kept).
void createRemoteServersWhenMissing(Database& database);
// "v46 per-server FTP cache settings"
void addRemoteServerCacheSettings(Database& database);

} // namespace SourceTableMigrations

} // namespace vantrel::persistence
