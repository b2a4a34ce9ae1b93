#include "persistence/records/EXIFCameraPresetRecord.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

EXIFCameraPresetRecord EXIFCameraPresetRecord::fromRow(const DatabaseRow& row)
{
    EXIFCameraPresetRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.valuesData = row.bytes(QStringLiteral("valuesData"));
    record.createdDate = row.date(QStringLiteral("createdDate"));
    record.modifiedDate = row.date(QStringLiteral("modifiedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> EXIFCameraPresetRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("valuesData"), valuesData},
        {QStringLiteral("createdDate"), createdDate},
        {QStringLiteral("modifiedDate"), modifiedDate},
    };
}

void to_json(nlohmann::json& j, const EXIFCameraPresetRecord& record)
{
    j = nlohmann::json::object();
    j["id"] = record.id;
    j["name"] = record.name;
    j["valuesData"] = record.valuesData;
    j["createdDate"] = record.createdDate;
    j["modifiedDate"] = record.modifiedDate;
}

void from_json(const nlohmann::json& j, EXIFCameraPresetRecord& record)
{
    using kestrum::requiredField;
    record.id = requiredField<QUuid>(j, "id");
    record.name = requiredField<QString>(j, "name");
    record.valuesData = requiredField<QByteArray>(j, "valuesData");
    record.createdDate = requiredField<QDateTime>(j, "createdDate");
    record.modifiedDate = requiredField<QDateTime>(j, "modifiedDate");
}

} // namespace vantrel::persistence
