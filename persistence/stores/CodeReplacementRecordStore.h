#pragma once

#include "persistence/records/CodeReplacementRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace vantrel::persistence {

// The user's code-replacement tables, enabled and disabled alike, ordered
// by sortOrder, then name, then id. Lives on the GUI thread. A reload that
// reads an equal list stays silent; a failed reload keeps the list. Each
// successful write reloads and then calls the sync-change hook.
class CodeReplacementRecordStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::CodeReplacementRecord> records READ records NOTIFY recordsChanged)

public:
    CodeReplacementRecordStore(std::shared_ptr<DatabaseConnection> database, std::function<void()> onSyncChange,
                               QObject* parent = nullptr);

    const std::vector<CodeReplacementRecord>& records() const { return records_; }

    void reload();

    // Each throws the database error: adding an existing id fails, updating
    // an unknown id throws RecordNotFoundError; deleting an unknown id is no
    // error. The caller sets every field.
    void addRecord(const CodeReplacementRecord& record);
    void updateRecord(const CodeReplacementRecord& record);
    void deleteRecord(const QUuid& id);
    // Gives each listed table its position in `ids` as sortOrder and the
    // time of the call as modifiedDate, in one transaction. Unknown ids
    // change nothing; unlisted tables keep their order and date.
    void reorder(const std::vector<QUuid>& ids);

signals:
    void recordsChanged();

private:
    FeatureStore store_;
    std::vector<CodeReplacementRecord> records_;
};

} // namespace vantrel::persistence
