#pragma once

#include "persistence/records/BinPresetRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace vantrel::persistence {

// The user's bin presets, oldest first (createdDate, then name), with at
// most one active: a preset added to an empty table becomes active, adding
// or updating a preset as active or activating one clears every other
// flag, and deleting the active preset passes the flag to the oldest
// remaining one, each in the write's own transaction. Lives on the GUI
// thread. A reload that reads an equal list stays silent; a failed reload
// keeps the list. Bin presets stay on this device: no sync-change hook.
class BinPresetStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::BinPresetRecord> presets READ presets NOTIFY presetsChanged)

public:
    explicit BinPresetStore(std::shared_ptr<DatabaseConnection> database, QObject* parent = nullptr);

    const std::vector<BinPresetRecord>& presets() const { return presets_; }
    // The first preset of the held list that is active; never reads the
    // database.
    std::optional<BinPresetRecord> activePreset() const;
    // The preset of the held list with the id; never reads the database.
    std::optional<BinPresetRecord> presetWithID(const QUuid& id) const;

    void reload();

    // Each throws the database error and then leaves every flag as it was:
    // adding an existing id fails, updating an unknown id throws
    // RecordNotFoundError. Updating the active preset as inactive leaves
    // none active.
    void addPreset(BinPresetRecord preset);
    void updatePreset(const BinPresetRecord& preset);
    // An id without a row leaves no preset active.
    void activatePreset(const QUuid& id);
    // An unknown id is no error.
    void deletePreset(const QUuid& id);

signals:
    void presetsChanged();

private:
    FeatureStore store_;
    std::vector<BinPresetRecord> presets_;
};

} // namespace vantrel::persistence
