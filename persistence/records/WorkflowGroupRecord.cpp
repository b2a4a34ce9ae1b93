#include "persistence/records/WorkflowGroupRecord.h"

namespace vantrel::persistence {

WorkflowGroupRecord WorkflowGroupRecord::fromRow(const DatabaseRow& row)
{
    WorkflowGroupRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.sortOrder = row.integer(QStringLiteral("sortOrder"));
    record.createdDate = row.date(QStringLiteral("createdDate"));
    record.modifiedDate = row.date(QStringLiteral("modifiedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> WorkflowGroupRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("sortOrder"), sortOrder},
        {QStringLiteral("createdDate"), createdDate},
        {QStringLiteral("modifiedDate"), modifiedDate},
    };
}

bool operator==(const WorkflowGroupRecord& lhs, const WorkflowGroupRecord& rhs)
{
    return lhs.id == rhs.id &&
           (lhs.name == rhs.name ||
            lhs.name.normalized(QString::NormalizationForm_C) == rhs.name.normalized(QString::NormalizationForm_C)) &&
           lhs.sortOrder == rhs.sortOrder && lhs.createdDate == rhs.createdDate && lhs.modifiedDate == rhs.modifiedDate;
}

} // namespace vantrel::persistence
