#pragma once

#include "persistence/records/FilterPresetRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
struct FilterConfig;
}

namespace vantrel::persistence {

// The user's saved filters, in the order the table returns them. Lives on
// the GUI thread. A reload that reads an equal list stays silent; a failed
// reload keeps the list. Each successful write reloads and then calls the
// sync-change hook. The store writes what it is given; callers validate a
// filter (FilterPresetValidation) before saving it.
class FilterPresetStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::FilterPresetRecord> presets READ presets NOTIFY presetsChanged)

public:
    FilterPresetStore(std::shared_ptr<DatabaseConnection> database, std::function<void()> onSyncChange,
                      QObject* parent = nullptr);

    const std::vector<FilterPresetRecord>& presets() const { return presets_; }
    // The preset of the held list with the id; never reads the database.
    std::optional<FilterPresetRecord> presetWithID(const QUuid& id) const;

    void reload();

    // Each throws the database error: an insert of an existing id fails, an
    // update of an unknown id throws RecordNotFoundError; deleting an
    // unknown id is no error. The caller sets ids and dates.
    void insertPreset(const FilterPresetRecord& record);
    void updatePreset(const FilterPresetRecord& record);
    void deletePreset(const QUuid& id);

    // The bytes stored for a filter: its compact JSON, or "{}" when it can't
    // be encoded. Never throws.
    static QByteArray encodeFilterConfig(const kestrum::FilterConfig& config);
    // The stored filter when it decodes and has no validation issue, else
    // nothing. Never throws and logs nothing.
    static std::optional<kestrum::FilterConfig> decodeValidFilterConfig(const QByteArray& data);

signals:
    void presetsChanged();

private:
    FeatureStore store_;
    std::vector<FilterPresetRecord> presets_;
};

} // namespace vantrel::persistence
