#pragma once

#include "persistence/base/Database.h"
#include "persistence/base/DatabaseRow.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel::persistence {

// The manual position of one item in one folder or view: a row of
// custom_orders. Both keys are opaque text compared exactly; a folder holds
// at most one position per item. `id` is the row number the database
// assigns, absent before the record is inserted.
struct CustomOrderRecord {
    std::optional<qint64> id;
    QString folderIdentifier;
    QString itemIdentifier;
    qint64 position = 0;

    // Column names the stores filter and order by.
    struct Columns {
        static inline const QString folderIdentifier = QStringLiteral("folderIdentifier");
        static inline const QString position = QStringLiteral("position");
    };

    static inline const QString databaseTableName = QStringLiteral("custom_orders");
    static CustomOrderRecord fromRow(const DatabaseRow& row);
    // Every mapped column; "id" only when present.
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    // A plain insert; without an id the record takes the row number the
    // database chose. Fails on an existing (folder, item) pair.
    void insert(Database& database);

    // Stores the item's position in the folder, replacing the position it had.
    static void upsertPosition(Database& database, const QString& folderIdentifier, const QString& itemIdentifier,
                               qint64 position);
    // The folder's rows by ascending position.
    static std::vector<CustomOrderRecord> fetchFolder(Database& database, const QString& folderIdentifier);
    static void deleteFolder(Database& database, const QString& folderIdentifier);

    friend bool operator==(const CustomOrderRecord&, const CustomOrderRecord&) = default;
};

} // namespace vantrel::persistence
