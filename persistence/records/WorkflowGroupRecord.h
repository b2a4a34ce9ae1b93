#pragma once

#include "persistence/base/DatabaseRow.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <utility>
#include <vector>

namespace vantrel::persistence {

// A group of the workflow right panel: one row of workflow_groups. A
// workflow joins a group through its rightPanelGroupID; nothing in the
// database keeps that reference valid (the store clears it when it deletes
// the group). Every column is required; reading substitutes no defaults.
struct WorkflowGroupRecord {
    QUuid id;
    QString name;
    qint64 sortOrder = 0;
    QDateTime createdDate;
    QDateTime modifiedDate;

    static inline const QString databaseTableName = QStringLiteral("workflow_groups");

    // Column names for building queries.
    struct Columns {
        static inline const QString name = QStringLiteral("name");
        static inline const QString sortOrder = QStringLiteral("sortOrder");
    };

    static WorkflowGroupRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    // All five fields equal; names compare as canonically equivalent
    // Unicode (a precomposed letter equals its decomposed form), dates as
    // instants.
    friend bool operator==(const WorkflowGroupRecord& lhs, const WorkflowGroupRecord& rhs);
};

} // namespace vantrel::persistence
