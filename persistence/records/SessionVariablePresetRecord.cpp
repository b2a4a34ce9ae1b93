#include "persistence/records/SessionVariablePresetRecord.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

SessionVariablePresetRecord SessionVariablePresetRecord::fromRow(const DatabaseRow& row)
{
    SessionVariablePresetRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.valuesData = row.bytes(QStringLiteral("valuesData"));
    record.createdDate = row.date(QStringLiteral("createdDate"));
    record.modifiedDate = row.date(QStringLiteral("modifiedDate"));
    record.lastUsedDate = row.optionalDate(QStringLiteral("lastUsedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> SessionVariablePresetRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("valuesData"), valuesData},
        {QStringLiteral("createdDate"), createdDate},
        {QStringLiteral("modifiedDate"), modifiedDate},
        {QStringLiteral("lastUsedDate"), lastUsedDate},
    };
}

void to_json(nlohmann::json& j, const SessionVariablePresetRecord& record)
{
    j = nlohmann::json::object();
    j["id"] = record.id;
    j["name"] = record.name;
    j["valuesData"] = record.valuesData;
    j["createdDate"] = record.createdDate;
    j["modifiedDate"] = record.modifiedDate;
    kestrum::putOptional(j, "lastUsedDate", record.lastUsedDate);
}

void from_json(const nlohmann::json& j, SessionVariablePresetRecord& record)
{
    using kestrum::requiredField;
    record.id = requiredField<QUuid>(j, "id");
    record.name = requiredField<QString>(j, "name");
    record.valuesData = requiredField<QByteArray>(j, "valuesData");
    record.createdDate = requiredField<QDateTime>(j, "createdDate");
    record.modifiedDate = requiredField<QDateTime>(j, "modifiedDate");
    record.lastUsedDate = kestrum::optionalField<QDateTime>(j, "lastUsedDate");
}

} // namespace vantrel::persistence
