#include "persistence/stores/FilterPresetStore.h"

#include "persistence/base/PersistenceLoggers.h"
#include "persistence/stores/FilterPresetValidation.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/query/FilterConfig.h"

namespace vantrel::persistence {

FilterPresetStore::FilterPresetStore(std::shared_ptr<DatabaseConnection> database, std::function<void()> onSyncChange,
                                     QObject* parent)
    : QObject(parent), store_(std::move(database), lcFilterPresetStore, "filter presets", std::move(onSyncChange))
{
}

std::optional<FilterPresetRecord> FilterPresetStore::presetWithID(const QUuid& id) const
{
    for (const FilterPresetRecord& preset : presets_)
        if (preset.id == id)
            return preset;
    return std::nullopt;
}

void FilterPresetStore::reload()
{
    store_.load(
        presets_, LoadFailure::keepList, ListNotification::onlyWhenChanged,
        [](Database& database) { return fetchAllRecords<FilterPresetRecord>(database); },
        [this] { emit presetsChanged(); });
}

void FilterPresetStore::insertPreset(const FilterPresetRecord& record)
{
    store_.write([&](Database& database) { addRecord(database, record); }, [this] { reload(); });
}

void FilterPresetStore::updatePreset(const FilterPresetRecord& record)
{
    store_.write([&](Database& database) { updateExistingColumns(database, record); }, [this] { reload(); });
}

void FilterPresetStore::deletePreset(const QUuid& id)
{
    store_.write([&](Database& database) { deleteRecord<FilterPresetRecord>(database, id); }, [this] { reload(); });
}

QByteArray FilterPresetStore::encodeFilterConfig(const kestrum::FilterConfig& config)
{
    try {
        return kestrum::encodeJson(config);
    } catch (const std::exception&) {
        return QByteArrayLiteral("{}");
    }
}

std::optional<kestrum::FilterConfig> FilterPresetStore::decodeValidFilterConfig(const QByteArray& data)
{
    std::optional<kestrum::FilterConfig> config;
    try {
        config = kestrum::decodeJson<kestrum::FilterConfig>(data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (FilterPresetValidation::firstIssue(*config))
        return std::nullopt;
    return config;
}

} // namespace vantrel::persistence
