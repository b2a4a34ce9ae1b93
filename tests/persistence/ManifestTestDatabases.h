#pragma once

// Databases holding only the tables of the Velloset manifests or of the
// Photos asset cache, as the migrations create them.

#include "persistence/DatabaseConnection.h"
#include "persistence/schema/SyncMigrations.h"

#include <memory>

namespace vantrel::test {

inline std::shared_ptr<persistence::DatabaseConnection> manifestTablesDatabase()
{
    auto connection = persistence::DatabaseConnection::openInMemory();
    connection->write([](persistence::Database& database) {
        persistence::SyncMigrations::createMetadataSnapshots(database, {});
        persistence::SyncMigrations::scopeVellosetMembership(database, {});
    });
    return connection;
}

inline std::shared_ptr<persistence::DatabaseConnection> assetCacheTablesDatabase()
{
    auto connection = persistence::DatabaseConnection::openInMemory();
    connection->write([](persistence::Database& database) {
        database.execute(QStringLiteral("CREATE TABLE \"apple_photos_asset_summaries\" ("
                                        "\"localIdentifier\" TEXT PRIMARY KEY NOT NULL, "
                                        "\"summaryData\" BLOB NOT NULL, "
                                        "\"updatedDate\" DATETIME NOT NULL)"));
        database.execute(QStringLiteral("CREATE TABLE \"apple_photos_details_cache\" ("
                                        "\"localIdentifier\" TEXT NOT NULL, "
                                        "\"assetPreference\" TEXT NOT NULL, "
                                        "\"detailsData\" BLOB NOT NULL, "
                                        "\"updatedDate\" DATETIME NOT NULL, "
                                        "PRIMARY KEY (\"localIdentifier\", \"assetPreference\"))"));
    });
    return connection;
}

} // namespace vantrel::test
