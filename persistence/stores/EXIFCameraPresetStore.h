#pragma once

#include "persistence/records/EXIFCameraPresetRecord.h"
#include "persistence/records/EXIFCameraPresetValues.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel::persistence {

// The user's EXIF camera presets, ordered by name in the database's byte
// order (upper case before lower case). Lives on the GUI thread. A reload
// that reads an equal list stays silent; a failed reload keeps the list.
// Each successful write reloads and then calls the sync-change hook.
class EXIFCameraPresetStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::EXIFCameraPresetRecord> presets READ presets NOTIFY presetsChanged)

public:
    EXIFCameraPresetStore(std::shared_ptr<DatabaseConnection> database, std::function<void()> onSyncChange,
                          QObject* parent = nullptr);

    const std::vector<EXIFCameraPresetRecord>& presets() const { return presets_; }
    // The preset of the held list with the id; never reads the database.
    std::optional<EXIFCameraPresetRecord> presetWithID(const QUuid& id) const;

    void reload();

    // Each throws the database error: an insert of an existing id fails, an
    // update of an unknown id throws RecordNotFoundError; deleting an
    // unknown id is no error. The caller sets ids, dates and the values.
    void insertPreset(const EXIFCameraPresetRecord& record);
    void updatePreset(const EXIFCameraPresetRecord& record);
    void deletePreset(const QUuid& id);

    // The record's values, or the empty values when its bytes don't decode.
    static EXIFCameraPresetValues values(const EXIFCameraPresetRecord& record);
    static std::optional<EXIFCameraPresetValues> decodeValues(const QByteArray& data);
    // The compact JSON of the values; throws when they can't be encoded
    // (a non-finite number).
    static QByteArray encodeValues(const EXIFCameraPresetValues& values);

signals:
    void presetsChanged();

private:
    FeatureStore store_;
    std::vector<EXIFCameraPresetRecord> presets_;
};

} // namespace vantrel::persistence
