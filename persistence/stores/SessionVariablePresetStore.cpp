#include "persistence/stores/SessionVariablePresetStore.h"

#include "persistence/PersistenceLoggers.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

namespace {

QByteArray encodeSessionVariableValues(const SessionVariablePresetStore::Values& values)
{
    nlohmann::json object = nlohmann::json::object();
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!it.value().trimmed().isEmpty())
            object[it.key().toStdString()] = it.value();
    const std::string text = object.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

SessionVariablePresetRecord requireSessionVariablePreset(Database& database, const QUuid& id)
{
    std::optional<SessionVariablePresetRecord> record = fetchRecord<SessionVariablePresetRecord>(database, id);
    if (!record)
        throw RecordNotFoundError(SessionVariablePresetRecord::databaseTableName, DatabaseValue::uuidText(id));
    return *record;
}

} // namespace

SessionVariablePresetStore::SessionVariablePresetStore(std::shared_ptr<DatabaseConnection> database, QObject* parent)
    : QObject(parent), store_(std::move(database), lcSessionVariablePresetStore, "session variable presets")
{
}

std::optional<SessionVariablePresetRecord> SessionVariablePresetStore::presetWithID(const QUuid& id) const
{
    for (const SessionVariablePresetRecord& record : records_)
        if (record.id == id)
            return record;
    return std::nullopt;
}

void SessionVariablePresetStore::reload()
{
    store_.load(
        records_, LoadFailure::keepList, ListNotification::onlyWhenChanged,
        [](Database& database) {
            using Columns = SessionVariablePresetRecord::Columns;
            return fetchOrderedRecords<SessionVariablePresetRecord>(database, quotedIdentifier(Columns::lastUsedDate) +
                                                                                  QStringLiteral(" DESC, ") +
                                                                                  quotedIdentifier(Columns::name));
        },
        [this] { emit recordsChanged(); });
}

void SessionVariablePresetStore::savePreset(const QString& name, const Values& values)
{
    const QString trimmedName = name.trimmed();
    const QByteArray valuesData = encodeSessionVariableValues(values);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store_.write(
        [&](Database& database) {
            for (SessionVariablePresetRecord stored : fetchAllRecords<SessionVariablePresetRecord>(database)) {
                if (stored.name.trimmed() != trimmedName)
                    continue;
                stored.valuesData = valuesData;
                stored.modifiedDate = now;
                stored.lastUsedDate = now;
                updateExistingColumns(database, stored);
                return;
            }
            addRecord(database,
                      SessionVariablePresetRecord{QUuid::createUuid(), trimmedName, valuesData, now, now, now});
        },
        [this] { reload(); });
}

void SessionVariablePresetStore::updateValues(const QUuid& id, const Values& values)
{
    const QByteArray valuesData = encodeSessionVariableValues(values);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store_.write(
        [&](Database& database) {
            SessionVariablePresetRecord record = requireSessionVariablePreset(database, id);
            record.valuesData = valuesData;
            record.modifiedDate = now;
            record.lastUsedDate = now;
            updateExistingColumns(database, record);
        },
        [this] { reload(); });
}

void SessionVariablePresetStore::markUsed(const QUuid& id)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store_.write(
        [&](Database& database) {
            SessionVariablePresetRecord record = requireSessionVariablePreset(database, id);
            record.lastUsedDate = now;
            updateExistingColumns(database, record);
        },
        [this] { reload(); });
}

SessionVariablePresetStore::Values SessionVariablePresetStore::decodeValues(const SessionVariablePresetRecord& record)
{
    Values values;
    try {
        const auto object = kestrum::decodeJson<nlohmann::json>(record.valuesData);
        if (!object.is_object())
            return {};
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it->is_string())
                return {};
            values.insert(QString::fromStdString(it.key()), it->get<QString>());
        }
    } catch (const std::exception&) {
        return {};
    }
    return values;
}

} // namespace vantrel::persistence
