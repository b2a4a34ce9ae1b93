#include "persistence/IPTCTemplateRecord.h"

namespace vantrel::persistence {

IPTCTemplateRecord IPTCTemplateRecord::fromRow(const DatabaseRow& row)
{
    IPTCTemplateRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.xmpPayload = row.optionalText(QStringLiteral("xmpPayload"));
    record.enabledFieldsData = row.bytes(QStringLiteral("enabledFieldsData"));
    record.mergeModesData = row.bytes(QStringLiteral("mergeModesData"));
    record.createdDate = row.date(QStringLiteral("createdDate"));
    record.modifiedDate = row.date(QStringLiteral("modifiedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> IPTCTemplateRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("xmpPayload"), xmpPayload},
        {QStringLiteral("enabledFieldsData"), enabledFieldsData},
        {QStringLiteral("mergeModesData"), mergeModesData},
        {QStringLiteral("createdDate"), createdDate},
        {QStringLiteral("modifiedDate"), modifiedDate},
    };
}

} // namespace vantrel::persistence
