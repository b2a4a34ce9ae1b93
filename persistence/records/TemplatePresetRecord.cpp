#include "persistence/records/TemplatePresetRecord.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

TemplatePresetKind TemplatePresetRecord::kind() const
{
    return kindRaw == QLatin1String("folder") ? TemplatePresetKind::folder : TemplatePresetKind::filename;
}

void TemplatePresetRecord::setKind(TemplatePresetKind kind)
{
    kindRaw = kestrum::toString(kind);
}

bool operator==(const TemplatePresetRecord& a, const TemplatePresetRecord& b)
{
    return a.id == b.id && kestrum::canonicallyEqual(a.name, b.name) &&
           kestrum::canonicallyEqual(a.kindRaw, b.kindRaw) && kestrum::canonicallyEqual(a.template_, b.template_) &&
           a.createdDate == b.createdDate && a.modifiedDate == b.modifiedDate;
}

TemplatePresetRecord TemplatePresetRecord::fromRow(const DatabaseRow& row)
{
    TemplatePresetRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.kindRaw = row.text(QStringLiteral("kindRaw"));
    record.template_ = row.text(QStringLiteral("template"));
    record.createdDate = row.date(QStringLiteral("createdDate"));
    record.modifiedDate = row.date(QStringLiteral("modifiedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> TemplatePresetRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("kindRaw"), kindRaw},
        {QStringLiteral("template"), template_},
        {QStringLiteral("createdDate"), createdDate},
        {QStringLiteral("modifiedDate"), modifiedDate},
    };
}

void to_json(nlohmann::json& j, const TemplatePresetRecord& record)
{
    j = nlohmann::json::object();
    j["id"] = record.id;
    j["name"] = record.name;
    j["kindRaw"] = record.kindRaw;
    j["template"] = record.template_;
    j["createdDate"] = record.createdDate;
    j["modifiedDate"] = record.modifiedDate;
}

void from_json(const nlohmann::json& j, TemplatePresetRecord& record)
{
    using kestrum::requiredField;
    record.id = requiredField<QUuid>(j, "id");
    record.name = requiredField<QString>(j, "name");
    record.kindRaw = requiredField<QString>(j, "kindRaw");
    record.template_ = requiredField<QString>(j, "template");
    record.createdDate = requiredField<QDateTime>(j, "createdDate");
    record.modifiedDate = requiredField<QDateTime>(j, "modifiedDate");
}

} // namespace vantrel::persistence
