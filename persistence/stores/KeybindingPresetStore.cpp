#include "persistence/stores/KeybindingPresetStore.h"

#include "persistence/base/PersistenceLoggers.h"

namespace vantrel::persistence {

KeybindingPresetStore::KeybindingPresetStore(std::shared_ptr<DatabaseConnection> database,
                                             std::function<void()> onSyncChange, QObject* parent)
    : QObject(parent),
      store_(std::move(database), lcKeybindingPresetStore, "keybinding presets", std::move(onSyncChange))
{
}

void KeybindingPresetStore::reload()
{
    store_.load(
        presets_, LoadFailure::emptyList, ListNotification::always,
        [](Database& database) {
            return fetchOrderedRecords<KeybindingPresetRecord>(
                database, quotedIdentifier(KeybindingPresetRecord::Columns::createdDate));
        },
        [this] { emit presetsChanged(); });
}

void KeybindingPresetStore::insertPreset(const KeybindingPresetRecord& record)
{
    store_.write([&](Database& database) { addRecord(database, record); }, [this] { reload(); });
}

void KeybindingPresetStore::updatePreset(const KeybindingPresetRecord& record)
{
    store_.write([&](Database& database) { updateExistingColumns(database, record); }, [this] { reload(); });
}

void KeybindingPresetStore::deletePreset(const QUuid& id)
{
    store_.write([&](Database& database) { deleteRecord<KeybindingPresetRecord>(database, id); }, [this] { reload(); });
}

} // namespace vantrel::persistence
