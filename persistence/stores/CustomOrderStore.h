#pragma once

#include "persistence/base/DatabaseConnection.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace vantrel::persistence {

// The user's manual order of items, per folder or view. Keeps nothing in
// memory and never throws: a database failure is logged and gives the
// neutral result (nothing stored, an empty map, nothing deleted). Folder and
// item keys are opaque text compared exactly.
class CustomOrderStore {
public:
    explicit CustomOrderStore(std::shared_ptr<DatabaseConnection> database);

    // Stores each (item key, position) for the folder in one transaction,
    // replacing an item's earlier position; other items keep theirs. An
    // empty list does nothing.
    void saveCustomOrders(const std::vector<std::pair<QString, qint64>>& positions, const QString& folderIdentifier);
    QHash<QString, qint64> fetchCustomOrders(const QString& folderIdentifier);
    void clearCustomOrders(const QString& folderIdentifier);

private:
    std::shared_ptr<DatabaseConnection> database_;
};

} // namespace vantrel::persistence
