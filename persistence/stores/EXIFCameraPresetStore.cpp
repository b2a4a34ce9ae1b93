#include "persistence/stores/EXIFCameraPresetStore.h"

#include "persistence/base/PersistenceLoggers.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

EXIFCameraPresetStore::EXIFCameraPresetStore(std::shared_ptr<DatabaseConnection> database,
                                             std::function<void()> onSyncChange, QObject* parent)
    : QObject(parent),
      store_(std::move(database), lcEXIFCameraPresetStore, "EXIF camera presets", std::move(onSyncChange))
{
}

std::optional<EXIFCameraPresetRecord> EXIFCameraPresetStore::presetWithID(const QUuid& id) const
{
    for (const EXIFCameraPresetRecord& preset : presets_)
        if (preset.id == id)
            return preset;
    return std::nullopt;
}

void EXIFCameraPresetStore::reload()
{
    store_.load(
        presets_, LoadFailure::keepList, ListNotification::onlyWhenChanged,
        [](Database& database) {
            return fetchOrderedRecords<EXIFCameraPresetRecord>(database,
                                                               quotedIdentifier(EXIFCameraPresetRecord::Columns::name));
        },
        [this] { emit presetsChanged(); });
}

void EXIFCameraPresetStore::insertPreset(const EXIFCameraPresetRecord& record)
{
    store_.write([&](Database& database) { addRecord(database, record); }, [this] { reload(); });
}

void EXIFCameraPresetStore::updatePreset(const EXIFCameraPresetRecord& record)
{
    store_.write([&](Database& database) { updateExistingColumns(database, record); }, [this] { reload(); });
}

void EXIFCameraPresetStore::deletePreset(const QUuid& id)
{
    store_.write([&](Database& database) { deleteRecord<EXIFCameraPresetRecord>(database, id); }, [this] { reload(); });
}

EXIFCameraPresetValues EXIFCameraPresetStore::values(const EXIFCameraPresetRecord& record)
{
    return decodeValues(record.valuesData).value_or(EXIFCameraPresetValues{});
}

std::optional<EXIFCameraPresetValues> EXIFCameraPresetStore::decodeValues(const QByteArray& data)
{
    try {
        return kestrum::decodeJson<EXIFCameraPresetValues>(data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QByteArray EXIFCameraPresetStore::encodeValues(const EXIFCameraPresetValues& values)
{
    return kestrum::encodeJson(values);
}

} // namespace vantrel::persistence
