#pragma once

#include "persistence/records/SessionVariablePresetRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QHash>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace vantrel::persistence {

// The user's saved session-variable values, most recently used first and
// never-used presets after them, each by name in the database's byte
// order. Lives on the GUI thread. A reload that reads an equal list stays
// silent; a failed reload keeps the list. Lookups search the loaded list.
// Every successful write reloads before it returns; a failed one throws
// and changes neither the table nor the list. Presets stay on this device:
// no sync-change hook.
class SessionVariablePresetStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        std::vector<vantrel::persistence::SessionVariablePresetRecord> records READ records NOTIFY recordsChanged)

public:
    using Values = QHash<QString, QString>;

    explicit SessionVariablePresetStore(std::shared_ptr<DatabaseConnection> database, QObject* parent = nullptr);

    const std::vector<SessionVariablePresetRecord>& records() const { return records_; }
    std::optional<SessionVariablePresetRecord> presetWithID(const QUuid& id) const;
    // The preset whose trimmed name equals the trimmed `name` exactly.
    std::optional<SessionVariablePresetRecord> presetNamed(const QString& name) const;

    void reload();

    // Saves the values that are not blank under the trimmed name: over the
    // preset of that name (new values, modified and last used now), else as
    // a new preset created, modified and last used now. Returns the written
    // record.
    SessionVariablePresetRecord savePreset(const QString& name, const Values& values);
    // Gives the preset the values that are not blank, modified and last used
    // now, and returns it; nothing, and no write, for an id not loaded.
    std::optional<SessionVariablePresetRecord> updateValues(const QUuid& id, const Values& values);
    // Sets only the preset's last use to now; nothing for an id not loaded.
    void markUsed(const QUuid& id);
    // Rewrites the record's row as it is; RecordNotFoundError without one.
    void update(const SessionVariablePresetRecord& preset);
    // An unknown id is no error.
    void deletePreset(const QUuid& id);

    // The record's values; empty when its bytes are not a JSON object of
    // texts. Never throws.
    static Values decodeValues(const SessionVariablePresetRecord& record);

signals:
    void recordsChanged();

private:
    void rewrite(const SessionVariablePresetRecord& preset);

    FeatureStore store_;
    std::vector<SessionVariablePresetRecord> records_;
};

} // namespace vantrel::persistence
