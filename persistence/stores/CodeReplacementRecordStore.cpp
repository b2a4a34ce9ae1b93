#include "persistence/stores/CodeReplacementRecordStore.h"

#include "persistence/base/PersistenceLoggers.h"

namespace vantrel::persistence {

CodeReplacementRecordStore::CodeReplacementRecordStore(std::shared_ptr<DatabaseConnection> database,
                                                       std::function<void()> onSyncChange, QObject* parent)
    : QObject(parent), store_(std::move(database), lcCodeReplacementStore, "code replacements", std::move(onSyncChange))
{
}

void CodeReplacementRecordStore::reload()
{
    store_.load(
        records_, LoadFailure::keepList, ListNotification::onlyWhenChanged,
        [](Database& database) {
            using Columns = CodeReplacementRecord::Columns;
            return fetchOrderedRecords<CodeReplacementRecord>(
                database, QStringList{quotedIdentifier(Columns::sortOrder), quotedIdentifier(Columns::name),
                                      quotedIdentifier(Columns::id)}
                              .join(QStringLiteral(", ")));
        },
        [this] { emit recordsChanged(); });
}

void CodeReplacementRecordStore::addRecord(const CodeReplacementRecord& record)
{
    store_.write([&](Database& database) { persistence::addRecord(database, record); }, [this] { reload(); });
}

void CodeReplacementRecordStore::updateRecord(const CodeReplacementRecord& record)
{
    store_.write([&](Database& database) { persistence::updateExistingColumns(database, record); }, [this] { reload(); });
}

void CodeReplacementRecordStore::deleteRecord(const QUuid& id)
{
    store_.write([&](Database& database) { persistence::deleteRecord<CodeReplacementRecord>(database, id); },
                 [this] { reload(); });
}

void CodeReplacementRecordStore::reorder(const std::vector<QUuid>& ids)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store_.write(
        [&](Database& database) {
            for (std::size_t position = 0; position < ids.size(); ++position)
                database.execute(QStringLiteral("UPDATE code_replacement_files SET sortOrder = ?, "
                                                "modifiedDate = ? WHERE id = ?"),
                                 {qint64(position), now, ids[position]});
        },
        [this] { reload(); });
}

} // namespace vantrel::persistence
