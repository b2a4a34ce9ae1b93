#pragma once

#include "persistence/records/TemplatePresetRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel::persistence {

// The saved folder and file-name templates, both kinds in one list ordered
// by name in the database's byte order. Lives on the GUI thread. A reload
// that reads an equal list stays silent; a failed reload keeps the list.
// The presets are synchronised between devices: every successful write
// reloads and then calls the sync-change hook (seeding does not); a failed
// write throws the database error and does neither. Lookups search the
// loaded list in its order and give the first match.
class TemplatePresetStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::TemplatePresetRecord> records READ records NOTIFY recordsChanged)

public:
    TemplatePresetStore(std::shared_ptr<DatabaseConnection> database, std::function<void()> onSyncChange,
                        QObject* parent = nullptr);

    const std::vector<TemplatePresetRecord>& records() const { return records_; }

    void reload();
    // Stores the built-in presets of each kind that has no row at all (so
    // built-ins the user deleted or changed don't come back while their kind
    // has rows), in one transaction, created and modified now. Logs a
    // failure; never throws.
    void seedBuiltInPresets();

    // The records whose kind text is exactly the kind's, as presets.
    std::vector<TemplatePreset> presets(TemplatePresetKind kind) const;
    // The records whose kind text is exactly the kind's.
    std::vector<TemplatePresetRecord> recordsOfKind(TemplatePresetKind kind) const;
    std::optional<TemplatePresetRecord> recordWithID(const QUuid& id) const;
    // The record of the kind (any text but "folder" counting as filename)
    // whose trimmed name equals the trimmed `name` exactly.
    std::optional<TemplatePresetRecord> recordNamed(const QString& name, TemplatePresetKind kind) const;
    // The same by template; nothing for a blank `templateText`.
    std::optional<TemplatePresetRecord> recordWithTemplate(const QString& templateText, TemplatePresetKind kind) const;

    // Saves the trimmed template under the trimmed name: over the record of
    // that name and kind (new name, template and modification date), else as
    // a new preset created and modified now. Returns the written record.
    TemplatePresetRecord savePreset(const QString& name, const QString& templateText, TemplatePresetKind kind);
    // Inserts the record as it is; an existing id fails.
    void insert(const TemplatePresetRecord& record);
    // Rewrites the record's row as it is; RecordNotFoundError without one.
    void update(const TemplatePresetRecord& record);
    // An unknown id is no error.
    void deletePreset(const QUuid& id);

signals:
    void recordsChanged();

private:
    FeatureStore store_;
    std::vector<TemplatePresetRecord> records_;
};

} // namespace vantrel::persistence
