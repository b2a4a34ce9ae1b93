#pragma once

#include "persistence/DatabaseRow.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel::persistence {

// A saved workflow: a row of workflow_configs, keyed by `id` (stored as
// lower-case text, which workflow_legacy_migration_state.workflowID
// references). Maps the columns below; the others keep their values on
// update and their defaults on insert. An optional column that the table
// lacks (a database of an earlier release) reads as absent.
struct WorkflowConfigRecord {
    QUuid id;
    QString name;
    bool isEnabled = true;
    QString destinationRaw;
    QString fileTypeFilterRaw = QStringLiteral("All");
    std::optional<QUuid> iptcTemplateID;
    std::optional<QString> nasLocationString;
    std::optional<QUuid> networkLocationID;
    std::optional<QUuid> remoteServerID;
    QDateTime createdDate;
    QDateTime modifiedDate;

    static inline const QString databaseTableName = QStringLiteral("workflow_configs");
    static WorkflowConfigRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;
};

} // namespace vantrel::persistence
