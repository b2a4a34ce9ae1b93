#pragma once

#include "persistence/IPTCTemplateRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace vantrel::persistence {

// The user's IPTC templates, ordered by name. Lives on the GUI thread. A
// reload that reads an equal list stays silent; a failed reload keeps the
// list. The templates are synchronised between devices: the store keeps
// the sync-change hook its writes call.
class TemplatesStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::IPTCTemplateRecord> templates READ templates NOTIFY templatesChanged)

public:
    TemplatesStore(std::shared_ptr<DatabaseConnection> database, std::function<void()> onSyncChange,
                   QObject* parent = nullptr);

    const std::vector<IPTCTemplateRecord>& templates() const { return templates_; }

    void reload();

signals:
    void templatesChanged();

private:
    FeatureStore store_;
    std::vector<IPTCTemplateRecord> templates_;
};

} // namespace vantrel::persistence
