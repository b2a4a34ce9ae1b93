#include "persistence/stores/SessionVariablePresetStore.h"

#include "persistence/base/PersistenceLoggers.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/templates/SessionVariableSupport.h"

namespace vantrel::persistence {

namespace {

// The JSON object of the values that are not blank.
QByteArray encodeSessionVariableValues(const SessionVariablePresetStore::Values& values)
{
    nlohmann::json object = nlohmann::json::object();
    const auto kept = kestrum::SessionVariableSupport::nonBlankValues(values);
    for (auto it = kept.begin(); it != kept.end(); ++it)
        object[it.key().toStdString()] = it.value();
    return kestrum::encodeJson(object);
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

std::optional<SessionVariablePresetRecord> SessionVariablePresetStore::presetNamed(const QString& name) const
{
    const QString trimmed = name.trimmed();
    for (const SessionVariablePresetRecord& record : records_)
        if (record.name.trimmed() == trimmed)
            return record;
    return std::nullopt;
}

void SessionVariablePresetStore::reload()
{
    store_.load(
        records_, LoadFailure::keepList, ListNotification::onlyWhenChanged,
        [](Database& database) {
            // SQLite sorts NULL below every date, so never-used presets come last.
            using Columns = SessionVariablePresetRecord::Columns;
            return fetchOrderedRecords<SessionVariablePresetRecord>(database, quotedIdentifier(Columns::lastUsedDate) +
                                                                                  QStringLiteral(" DESC, ") +
                                                                                  quotedIdentifier(Columns::name));
        },
        [this] { emit recordsChanged(); });
}

SessionVariablePresetRecord SessionVariablePresetStore::savePreset(const QString& name, const Values& values)
{
    const QString trimmedName = name.trimmed();
    const QByteArray valuesData = encodeSessionVariableValues(values);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (std::optional<SessionVariablePresetRecord> existing = presetNamed(trimmedName)) {
        existing->valuesData = valuesData;
        existing->modifiedDate = now;
        existing->lastUsedDate = now;
        rewrite(*existing);
        return *existing;
    }
    const SessionVariablePresetRecord created{QUuid::createUuid(), trimmedName, valuesData, now, now, now};
    store_.write([&](Database& database) { addRecord(database, created); }, [this] { reload(); });
    return created;
}

std::optional<SessionVariablePresetRecord> SessionVariablePresetStore::updateValues(const QUuid& id,
                                                                                    const Values& values)
{
    std::optional<SessionVariablePresetRecord> preset = presetWithID(id);
    if (!preset)
        return std::nullopt;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    preset->valuesData = encodeSessionVariableValues(values);
    preset->modifiedDate = now;
    preset->lastUsedDate = now;
    rewrite(*preset);
    return preset;
}

void SessionVariablePresetStore::markUsed(const QUuid& id)
{
    std::optional<SessionVariablePresetRecord> preset = presetWithID(id);
    if (!preset)
        return;
    preset->lastUsedDate = QDateTime::currentDateTimeUtc();
    rewrite(*preset);
}

void SessionVariablePresetStore::update(const SessionVariablePresetRecord& preset)
{
    rewrite(preset);
}

void SessionVariablePresetStore::deletePreset(const QUuid& id)
{
    store_.write([&](Database& database) { deleteRecord<SessionVariablePresetRecord>(database, id); },
                 [this] { reload(); });
}

void SessionVariablePresetStore::rewrite(const SessionVariablePresetRecord& preset)
{
    store_.write([&](Database& database) { updateExistingColumns(database, preset); }, [this] { reload(); });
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
