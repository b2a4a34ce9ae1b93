#include "persistence/records/FilterPresetRecord.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

FilterPresetRecord FilterPresetRecord::fromRow(const DatabaseRow& row)
{
    FilterPresetRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.filterRulesData = row.bytes(QStringLiteral("filterRulesData"));
    record.createdDate = row.date(QStringLiteral("createdDate"));
    record.modifiedDate = row.date(QStringLiteral("modifiedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> FilterPresetRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("filterRulesData"), filterRulesData},
        {QStringLiteral("createdDate"), createdDate},
        {QStringLiteral("modifiedDate"), modifiedDate},
    };
}

void to_json(nlohmann::json& j, const FilterPresetRecord& record)
{
    j = nlohmann::json::object();
    j["id"] = record.id;
    j["name"] = record.name;
    j["filterRulesData"] = record.filterRulesData;
    j["createdDate"] = record.createdDate;
    j["modifiedDate"] = record.modifiedDate;
}

void from_json(const nlohmann::json& j, FilterPresetRecord& record)
{
    using kestrum::requiredField;
    record.id = requiredField<QUuid>(j, "id");
    record.name = requiredField<QString>(j, "name");
    record.filterRulesData = requiredField<QByteArray>(j, "filterRulesData");
    record.createdDate = requiredField<QDateTime>(j, "createdDate");
    record.modifiedDate = requiredField<QDateTime>(j, "modifiedDate");
}

} // namespace vantrel::persistence
