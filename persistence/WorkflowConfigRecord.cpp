#include "persistence/WorkflowConfigRecord.h"

namespace vantrel::persistence {

WorkflowConfigRecord WorkflowConfigRecord::fromRow(const DatabaseRow& row)
{
    WorkflowConfigRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.isEnabled = row.boolean(QStringLiteral("isEnabled"));
    record.destinationRaw = row.text(QStringLiteral("destinationRaw"));
    record.fileTypeFilterRaw = row.text(QStringLiteral("fileTypeFilterRaw"));
    record.iptcTemplateID = row.optionalUUID(QStringLiteral("iptcTemplateID"));
    record.nasLocationString = row.optionalText(QStringLiteral("nasLocationString"));
    record.networkLocationID = row.optionalUUID(QStringLiteral("networkLocationID"));
    record.remoteServerID = row.optionalUUID(QStringLiteral("remoteServerID"));
    record.createdDate = row.date(QStringLiteral("createdDate"));
    record.modifiedDate = row.date(QStringLiteral("modifiedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> WorkflowConfigRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("isEnabled"), isEnabled},
        {QStringLiteral("destinationRaw"), destinationRaw},
        {QStringLiteral("fileTypeFilterRaw"), fileTypeFilterRaw},
        {QStringLiteral("iptcTemplateID"), iptcTemplateID},
        {QStringLiteral("nasLocationString"), nasLocationString},
        {QStringLiteral("networkLocationID"), networkLocationID},
        {QStringLiteral("remoteServerID"), remoteServerID},
        {QStringLiteral("createdDate"), createdDate},
        {QStringLiteral("modifiedDate"), modifiedDate},
    };
}

} // namespace vantrel::persistence
