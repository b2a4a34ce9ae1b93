#include "persistence/stores/CustomOrderStore.h"

#include "persistence/base/PersistenceLoggers.h"
#include "persistence/records/CustomOrderRecord.h"
#include "persistence/stores/FeatureStore.h"

namespace vantrel::persistence {

CustomOrderStore::CustomOrderStore(std::shared_ptr<DatabaseConnection> database) : database_(std::move(database))
{
}

void CustomOrderStore::saveCustomOrders(const std::vector<std::pair<QString, qint64>>& positions,
                                        const QString& folderIdentifier)
{
    if (positions.empty())
        return;
    try {
        database_->write([&](Database& database) {
            for (const auto& [itemIdentifier, position] : positions)
                CustomOrderRecord::upsertPosition(database, folderIdentifier, itemIdentifier, position);
        });
    } catch (const std::exception& error) {
        logFeatureStoreFailure(lcCustomOrderStore, "Failed to save custom orders", error);
    }
}

QHash<QString, qint64> CustomOrderStore::fetchCustomOrders(const QString& folderIdentifier)
{
    QHash<QString, qint64> positions;
    try {
        const auto records = database_->read(
            [&](Database& database) { return CustomOrderRecord::fetchFolder(database, folderIdentifier); });
        for (const CustomOrderRecord& record : records)
            positions.insert(record.itemIdentifier, record.position);
    } catch (const std::exception& error) {
        logFeatureStoreFailure(lcCustomOrderStore, "Failed to fetch custom orders", error);
        return {};
    }
    return positions;
}

void CustomOrderStore::clearCustomOrders(const QString& folderIdentifier)
{
    try {
        database_->write([&](Database& database) { CustomOrderRecord::deleteFolder(database, folderIdentifier); });
    } catch (const std::exception& error) {
        logFeatureStoreFailure(lcCustomOrderStore, "Failed to clear custom orders", error);
    }
}

} // namespace vantrel::persistence
