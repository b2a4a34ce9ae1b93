#pragma once

#include "persistence/SessionVariablePresetRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QMap>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace vantrel::persistence {

// The user's saved session-variable values, most recently used first and
// never-used presets after them by name. Lives on the GUI thread. A reload
// that reads an equal list stays silent; a failed reload keeps the list.
// Presets stay on this device: no sync-change hook.
class SessionVariablePresetStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        std::vector<vantrel::persistence::SessionVariablePresetRecord> records READ records NOTIFY recordsChanged)

public:
    using Values = QMap<QString, QString>;

    explicit SessionVariablePresetStore(std::shared_ptr<DatabaseConnection> database, QObject* parent = nullptr);

    const std::vector<SessionVariablePresetRecord>& records() const { return records_; }
    // The preset of the held list with the id; never reads the database.
    std::optional<SessionVariablePresetRecord> presetWithID(const QUuid& id) const;

    void reload();

    // Saves the values that are not blank under the name trimmed of white
    // space: over the preset whose trimmed name equals it exactly (new
    // values, modified and last used now), else as a new preset created,
    // modified and last used now. Throws the database error.
    void savePreset(const QString& name, const Values& values);
    // Gives the preset the values that are not blank, modified and last used
    // now. Throws the database error (RecordNotFoundError for an unknown id).
    void updateValues(const QUuid& id, const Values& values);
    // Sets only the preset's last use to now. Throws the database error.
    void markUsed(const QUuid& id);

    // The record's values; empty when its bytes are not a JSON object of
    // texts. Never throws.
    static Values decodeValues(const SessionVariablePresetRecord& record);

signals:
    void recordsChanged();

private:
    FeatureStore store_;
    std::vector<SessionVariablePresetRecord> records_;
};

} // namespace vantrel::persistence
