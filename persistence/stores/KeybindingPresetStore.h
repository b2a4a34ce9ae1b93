#pragma once

#include "persistence/records/KeybindingPresetRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace vantrel::persistence {

// The user's saved keymaps, oldest first (by createdDate). Lives on the GUI
// thread. The records have no equality, so every reload signals
// presetsChanged; a failed reload empties the list. Each successful write
// reloads and then calls the sync-change hook.
class KeybindingPresetStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::KeybindingPresetRecord> presets READ presets NOTIFY presetsChanged)

public:
    KeybindingPresetStore(std::shared_ptr<DatabaseConnection> database, std::function<void()> onSyncChange,
                          QObject* parent = nullptr);

    const std::vector<KeybindingPresetRecord>& presets() const { return presets_; }

    void reload();

    // Each throws the database error: an insert of an existing id fails, an
    // update of an unknown id throws RecordNotFoundError; deleting an
    // unknown id is no error. The caller sets ids and dates.
    void insertPreset(const KeybindingPresetRecord& record);
    void updatePreset(const KeybindingPresetRecord& record);
    void deletePreset(const QUuid& id);

signals:
    void presetsChanged();

private:
    FeatureStore store_;
    std::vector<KeybindingPresetRecord> presets_;
};

} // namespace vantrel::persistence
