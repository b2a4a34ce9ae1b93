#include "persistence/records/CodeReplacementRecord.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

CodeReplacementRecord CodeReplacementRecord::fromRow(const DatabaseRow& row)
{
    CodeReplacementRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.tsvContent = row.text(QStringLiteral("tsvContent"));
    record.isEnabled = row.boolean(QStringLiteral("isEnabled"));
    record.sortOrder = row.integer(QStringLiteral("sortOrder"));
    record.createdDate = row.date(QStringLiteral("createdDate"));
    record.modifiedDate = row.date(QStringLiteral("modifiedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> CodeReplacementRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("tsvContent"), tsvContent},
        {QStringLiteral("isEnabled"), isEnabled},
        {QStringLiteral("sortOrder"), sortOrder},
        {QStringLiteral("createdDate"), createdDate},
        {QStringLiteral("modifiedDate"), modifiedDate},
    };
}

void to_json(nlohmann::json& j, const CodeReplacementRecord& record)
{
    j = nlohmann::json::object();
    j["id"] = record.id;
    j["name"] = record.name;
    j["tsvContent"] = record.tsvContent;
    j["isEnabled"] = record.isEnabled;
    j["sortOrder"] = record.sortOrder;
    j["createdDate"] = record.createdDate;
    j["modifiedDate"] = record.modifiedDate;
}

void from_json(const nlohmann::json& j, CodeReplacementRecord& record)
{
    using kestrum::requiredField;
    record.id = requiredField<QUuid>(j, "id");
    record.name = requiredField<QString>(j, "name");
    record.tsvContent = requiredField<QString>(j, "tsvContent");
    record.isEnabled = requiredField<bool>(j, "isEnabled");
    record.sortOrder = requiredField<qint64>(j, "sortOrder");
    record.createdDate = requiredField<QDateTime>(j, "createdDate");
    record.modifiedDate = requiredField<QDateTime>(j, "modifiedDate");
}

} // namespace vantrel::persistence
