#pragma once

#include "persistence/TemplatePresetRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace vantrel::persistence {

// The saved path templates, ordered by name in the database's byte order.
// Lives on the GUI thread. A reload that reads an equal list stays silent;
// a failed reload keeps the list. The presets are synchronised between
// devices: the store keeps the sync-change hook its writes call.
class TemplatePresetStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::TemplatePresetRecord> records READ records NOTIFY recordsChanged)

public:
    TemplatePresetStore(std::shared_ptr<DatabaseConnection> database, std::function<void()> onSyncChange,
                        QObject* parent = nullptr);

    const std::vector<TemplatePresetRecord>& records() const { return records_; }

    void reload();
    // Stores the built-in presets of each kind that has no preset at all
    // (so built-ins the user deleted or changed don't come back while their
    // kind has rows), in one transaction, created and modified now. Logs a
    // failure; never throws.
    void seedBuiltInPresets();

signals:
    void recordsChanged();

private:
    FeatureStore store_;
    std::vector<TemplatePresetRecord> records_;
};

} // namespace vantrel::persistence
