#include "persistence/stores/NetworkLocationStore.h"

#include "persistence/base/PersistenceLoggers.h"

namespace vantrel::persistence {

NetworkLocationStore::NetworkLocationStore(std::shared_ptr<DatabaseConnection> database, QObject* parent)
    : QObject(parent), store_(std::move(database), lcNetworkLocationStore, "network locations")
{
}

void NetworkLocationStore::load()
{
    store_.load(
        locations_, LoadFailure::emptyList, ListNotification::always,
        [](Database& database) {
            return fetchOrderedRecords<NetworkLocationRecord>(
                database, quotedIdentifier(NetworkLocationRecord::Columns::sortOrder));
        },
        [this] { emit locationsChanged(); });
}

void NetworkLocationStore::add(const NetworkLocationRecord& record)
{
    store_.write([&](Database& database) { addRecord(database, record); }, [this] { load(); });
}

void NetworkLocationStore::update(const NetworkLocationRecord& record)
{
    store_.write([&](Database& database) { updateExistingColumns(database, record); }, [this] { load(); });
}

void NetworkLocationStore::reorder(const std::vector<QUuid>& ids)
{
    store_.write([&](Database& database) { reorderRecords<NetworkLocationRecord>(database, ids); }, [this] { load(); });
}

void NetworkLocationStore::remove(const QUuid& id)
{
    store_.write([&](Database& database) { deleteRecord<NetworkLocationRecord>(database, id); }, [this] { load(); });
}

} // namespace vantrel::persistence
