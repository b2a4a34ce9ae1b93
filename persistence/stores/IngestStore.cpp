#include "persistence/stores/IngestStore.h"

#include "persistence/base/PersistenceLoggers.h"
#include "persistence/base/RecordAccess.h"
#include "persistence/records/IngestRecordEntry.h"

#include <QDateTime>

namespace vantrel::persistence {

namespace {

const QString ingestHistoryUpsertSQL =
    QStringLiteral("INSERT INTO \"ingest_records\" (\"fingerprint\", \"fileName\", \"ingestDate\") VALUES (?, ?, ?) "
                   "ON CONFLICT (\"fingerprint\") DO UPDATE SET \"fileName\" = excluded.\"fileName\", "
                   "\"ingestDate\" = excluded.\"ingestDate\"");

// Adds the entry, or replaces the file name and date of the entry with its
// fingerprint.
void saveIngestHistoryEntry(Database& database, const IngestRecordEntry& entry)
{
    DatabaseArguments arguments;
    for (const auto& [column, value] : entry.columnValues())
        arguments.push_back(value);
    database.execute(ingestHistoryUpsertSQL, arguments);
}

} // namespace

IngestStore::IngestStore(std::shared_ptr<DatabaseConnection> database, QObject* parent)
    : QObject(parent), store_(std::move(database), lcIngestStore, "ingest presets")
{
}

void IngestStore::loadPresets()
{
    store_.load(
        presets_, LoadFailure::keepList, ListNotification::always,
        [](Database& database) {
            return fetchOrderedRecords<IngestPresetRecord>(
                database, quotedIdentifier(IngestPresetRecord::Columns::sortOrder),
                quotedIdentifier(IngestPresetRecord::Columns::isLastUsed) + QStringLiteral(" = 0"));
        },
        [this] { emit presetsChanged(); });
}

void IngestStore::addPreset(const IngestPresetRecord& preset)
{
    store_.write([&](Database& database) { addRecord(database, preset); }, [this] { loadPresets(); });
}

void IngestStore::updatePreset(const IngestPresetRecord& preset)
{
    store_.write([&](Database& database) { updateExistingColumns(database, preset); }, [this] { loadPresets(); });
}

void IngestStore::deletePreset(const QUuid& id)
{
    store_.write([&](Database& database) { deleteRecord<IngestPresetRecord>(database, id); },
                 [this] { loadPresets(); });
}

void IngestStore::reorderPresets(const std::vector<QUuid>& ids)
{
    store_.write(
        [&](Database& database) {
            for (std::size_t position = 0; position < ids.size(); ++position)
                database.execute(QStringLiteral("UPDATE ingest_presets SET sortOrder = ? WHERE id = ?"),
                                 {qint64(position), ids[position]});
        },
        [this] { loadPresets(); });
}

std::optional<IngestPresetRecord> IngestStore::loadLastUsedPreset()
{
    return store_.database().read([](Database& database) -> std::optional<IngestPresetRecord> {
        const auto row = database.fetchOne(QStringLiteral(
            "SELECT * FROM \"ingest_presets\" WHERE \"isLastUsed\" = 1 ORDER BY \"modifiedDate\" DESC LIMIT 1"));
        if (!row)
            return std::nullopt;
        return IngestPresetRecord::fromRow(*row);
    });
}

void IngestStore::saveLastUsedPreset(const IngestPresetRecord& preset)
{
    IngestPresetRecord lastUsed = preset;
    lastUsed.isLastUsed = true;
    store_.database().write([&](Database& database) {
        const auto namesSavedPreset = database.fetchInteger(
            QStringLiteral("SELECT 1 FROM \"ingest_presets\" WHERE \"id\" = ? AND \"isLastUsed\" = 0"), {lastUsed.id});
        if (namesSavedPreset) {
            const auto current =
                database.fetchText(QStringLiteral("SELECT \"id\" FROM \"ingest_presets\" WHERE \"isLastUsed\" = 1 "
                                                  "ORDER BY \"modifiedDate\" DESC LIMIT 1"));
            lastUsed.id = current ? QUuid::fromString(*current) : QUuid::createUuid();
        }
        database.execute(QStringLiteral("DELETE FROM ingest_presets WHERE isLastUsed = 1 AND id <> ?"), {lastUsed.id});
        insertRecord(database, lastUsed, RecordConflictPolicy::replace);
    });
}

bool IngestStore::hasIngested(const QString& fingerprint)
{
    return store_.database().read([&](Database& database) {
        return database
            .fetchOne(QStringLiteral("SELECT * FROM \"ingest_records\" WHERE \"fingerprint\" = ?"), {fingerprint})
            .has_value();
    });
}

void IngestStore::recordIngest(const QString& fingerprint, const QString& fileName)
{
    const IngestRecordEntry entry{fingerprint, fileName, QDateTime::currentDateTimeUtc()};
    store_.database().write([&](Database& database) { saveIngestHistoryEntry(database, entry); });
}

void IngestStore::recordIngests(const std::vector<IngestedFile>& files)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store_.database().write([&](Database& database) {
        for (const auto& [fingerprint, fileName] : files)
            saveIngestHistoryEntry(database, IngestRecordEntry{fingerprint, fileName, now});
    });
}

qint64 IngestStore::ingestRecordCount()
{
    return store_.database().read([](Database& database) {
        return database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM \"ingest_records\"")).value_or(0);
    });
}

QSet<QString> IngestStore::fingerprintsNotIngested(const QSet<QString>& fingerprints)
{
    if (fingerprints.isEmpty())
        return {};
    const QList<QString> list(fingerprints.begin(), fingerprints.end());
    const QSet<QString> ingested = store_.database().read([&](Database& database) {
        QSet<QString> found;
        for (qsizetype start = 0; start < list.size(); start += maximumFingerprintsPerStatement) {
            const qsizetype count = std::min(maximumFingerprintsPerStatement, list.size() - start);
            QStringList placeholders;
            DatabaseArguments arguments;
            for (qsizetype index = start; index < start + count; ++index) {
                placeholders << QStringLiteral("?");
                arguments.push_back(list[index]);
            }
            const QString sql = QStringLiteral("SELECT fingerprint FROM ingest_records\nWHERE fingerprint IN (") +
                                placeholders.join(u',') + u')';
            for (const DatabaseRow& row : database.fetchAll(sql, arguments))
                found.insert(row.text(QStringLiteral("fingerprint")));
        }
        return found;
    });
    return fingerprints - ingested;
}

void IngestStore::clearIngestHistory()
{
    store_.database().write(
        [](Database& database) { database.execute(QStringLiteral("DELETE FROM \"ingest_records\"")); });
    qCInfo(lcIngestStore, "Ingest history cleared");
}

} // namespace vantrel::persistence
