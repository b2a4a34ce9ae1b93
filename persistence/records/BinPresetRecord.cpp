#include "persistence/records/BinPresetRecord.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

BinPresetRecord BinPresetRecord::fromRow(const DatabaseRow& row)
{
    BinPresetRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.configurationData = row.bytes(QStringLiteral("configurationData"));
    record.isActive = row.boolean(QStringLiteral("isActive"));
    record.createdDate = row.date(QStringLiteral("createdDate"));
    record.modifiedDate = row.date(QStringLiteral("modifiedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> BinPresetRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("configurationData"), configurationData},
        {QStringLiteral("isActive"), isActive},
        {QStringLiteral("createdDate"), createdDate},
        {QStringLiteral("modifiedDate"), modifiedDate},
    };
}

void to_json(nlohmann::json& j, const BinPresetRecord& record)
{
    j = nlohmann::json::object();
    j["id"] = record.id;
    j["name"] = record.name;
    j["configurationData"] = record.configurationData;
    j["isActive"] = record.isActive;
    j["createdDate"] = record.createdDate;
    j["modifiedDate"] = record.modifiedDate;
}

void from_json(const nlohmann::json& j, BinPresetRecord& record)
{
    using kestrum::requiredField;
    record.id = requiredField<QUuid>(j, "id");
    record.name = requiredField<QString>(j, "name");
    record.configurationData = requiredField<QByteArray>(j, "configurationData");
    record.isActive = requiredField<bool>(j, "isActive");
    record.createdDate = requiredField<QDateTime>(j, "createdDate");
    record.modifiedDate = requiredField<QDateTime>(j, "modifiedDate");
}

} // namespace vantrel::persistence
