#pragma once

// The application database, migrated, for the tests of the manifest store
// and the Photos asset cache store.

#include "persistence/database/VantrelDatabase.h"

#include <memory>

namespace vantrel::test {

inline std::shared_ptr<persistence::DatabaseConnection> manifestTablesDatabase()
{
    return persistence::VantrelDatabase::openInMemory().database;
}

inline std::shared_ptr<persistence::DatabaseConnection> assetCacheTablesDatabase()
{
    return persistence::VantrelDatabase::openInMemory().database;
}

} // namespace vantrel::test
