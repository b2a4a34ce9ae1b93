#pragma once

// The application database as a real SQLite file in a temporary folder,
// migrated, with every preset table: the feature store tests run on it.

#include "PresetTablesFixture.h"
#include "tests/support/TestSupport.h"

#include "persistence/database/VantrelDatabase.h"

namespace vantrel::test {

struct StoreFileDatabase {
    TempFolder folder;
    persistence::VantrelDatabase opened = open(folder);

    std::shared_ptr<persistence::DatabaseConnection> connection() const { return opened.database; }
    QString path() const { return folder.filePath(QStringLiteral("Vantrel.db")); }
    // A second connection over the same file, as the next start of the
    // application opens it.
    persistence::VantrelDatabase reopen() const { return open(folder); }
    // Runs one statement in its own write.
    void execute(const QString& sql, const persistence::DatabaseArguments& arguments = {}) const
    {
        opened.database->write([&](persistence::Database& database) { database.execute(sql, arguments); });
    }
    std::vector<persistence::DatabaseRow> fetchAll(const QString& sql) const
    {
        return opened.database->read([&](persistence::Database& database) { return database.fetchAll(sql); });
    }

private:
    static persistence::VantrelDatabase open(const TempFolder& folder)
    {
        auto database = persistence::VantrelDatabase::open(folder.filePath(QStringLiteral("Vantrel.db")), false);
        database.database->write([](persistence::Database& access) { ensurePresetTables(access); });
        return database;
    }
};

} // namespace vantrel::test
