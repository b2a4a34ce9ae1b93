#include "persistence/records/IPTCTemplateRecord.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

bool operator==(const IPTCTemplateRecord& a, const IPTCTemplateRecord& b)
{
    return a.id == b.id && kestrum::canonicallyEqual(a.name, b.name) &&
           kestrum::canonicallyEqual(a.xmpPayload, b.xmpPayload) && a.enabledFieldsData == b.enabledFieldsData &&
           a.mergeModesData == b.mergeModesData && a.createdDate == b.createdDate && a.modifiedDate == b.modifiedDate;
}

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

void to_json(nlohmann::json& j, const IPTCTemplateRecord& record)
{
    j = nlohmann::json::object();
    j["id"] = record.id;
    j["name"] = record.name;
    kestrum::putOptional(j, "xmpPayload", record.xmpPayload);
    j["enabledFieldsData"] = record.enabledFieldsData;
    j["mergeModesData"] = record.mergeModesData;
    j["createdDate"] = record.createdDate;
    j["modifiedDate"] = record.modifiedDate;
}

void from_json(const nlohmann::json& j, IPTCTemplateRecord& record)
{
    using kestrum::requiredField;
    record.id = requiredField<QUuid>(j, "id");
    record.name = requiredField<QString>(j, "name");
    record.xmpPayload = kestrum::optionalField<QString>(j, "xmpPayload");
    record.enabledFieldsData = requiredField<QByteArray>(j, "enabledFieldsData");
    record.mergeModesData = requiredField<QByteArray>(j, "mergeModesData");
    record.createdDate = requiredField<QDateTime>(j, "createdDate");
    record.modifiedDate = requiredField<QDateTime>(j, "modifiedDate");
}

} // namespace vantrel::persistence
