#pragma once

#include "persistence/records/IPTCTemplateRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel::persistence {

// The user's IPTC templates, ordered by name with letter case ignored in
// the user's locale. Lives on the GUI thread. A reload that reads an equal
// list stays silent; a failed reload keeps the list. The templates are
// synchronised between devices: every successful write reloads and then
// calls the sync-change hook; a failed write throws the database error and
// does neither. The store copies payloads, field lists and merge modes as
// they are and interprets none of them.
class TemplatesStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::IPTCTemplateRecord> templates READ templates NOTIFY templatesChanged)

public:
    TemplatesStore(std::shared_ptr<DatabaseConnection> database, std::function<void()> onSyncChange,
                   QObject* parent = nullptr);

    const std::vector<IPTCTemplateRecord>& templates() const { return templates_; }

    void reload();

    // A plain insert: an existing id fails with the database's constraint error.
    void insertTemplate(const IPTCTemplateRecord& record);
    // Rewrites the record's row; RecordNotFoundError without one.
    void updateTemplate(const IPTCTemplateRecord& record);
    // An unknown id is no error.
    void deleteTemplate(const QUuid& id);
    // Inserts a copy of the template under a new id and copyName's name,
    // created and modified now; returns the copy.
    IPTCTemplateRecord duplicateTemplate(const IPTCTemplateRecord& record);
    // Reads the row from the database (not the loaded list); throws read errors.
    std::optional<IPTCTemplateRecord> templateWithID(const QUuid& id) const;

    // "<name> Copy", else "<name> Copy 2", 3, … : the first that no loaded
    // template has exactly. The name is taken as stored, blanks included;
    // a blank name is "Untitled Template".
    QString copyName(const QString& name) const;

signals:
    void templatesChanged();

private:
    FeatureStore store_;
    std::vector<IPTCTemplateRecord> templates_;
};

} // namespace vantrel::persistence
