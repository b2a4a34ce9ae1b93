#include "persistence/records/KeybindingPresetRecord.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

KeybindingPresetRecord KeybindingPresetRecord::fromRow(const DatabaseRow& row)
{
    KeybindingPresetRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.bindingsData = row.bytes(QStringLiteral("bindingsData"));
    record.ratingToggleModeRaw = row.text(QStringLiteral("ratingToggleModeRaw"));
    record.colorLabelToggleModeRaw = row.text(QStringLiteral("colorLabelToggleModeRaw"));
    record.flagToggleModeRaw =
        row.optionalText(QStringLiteral("flagToggleModeRaw")).value_or(defaultLaterToggleModeRaw);
    record.favoriteToggleModeRaw =
        row.optionalText(QStringLiteral("favoriteToggleModeRaw")).value_or(defaultLaterToggleModeRaw);
    record.rejectToggleModeRaw =
        row.optionalText(QStringLiteral("rejectToggleModeRaw")).value_or(defaultLaterToggleModeRaw);
    record.tabSwitchModifiers = row.integer(QStringLiteral("tabSwitchModifiers"));
    record.createdDate = row.date(QStringLiteral("createdDate"));
    record.modifiedDate = row.date(QStringLiteral("modifiedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> KeybindingPresetRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("bindingsData"), bindingsData},
        {QStringLiteral("ratingToggleModeRaw"), ratingToggleModeRaw},
        {QStringLiteral("colorLabelToggleModeRaw"), colorLabelToggleModeRaw},
        {QStringLiteral("flagToggleModeRaw"), flagToggleModeRaw},
        {QStringLiteral("favoriteToggleModeRaw"), favoriteToggleModeRaw},
        {QStringLiteral("rejectToggleModeRaw"), rejectToggleModeRaw},
        {QStringLiteral("tabSwitchModifiers"), tabSwitchModifiers},
        {QStringLiteral("createdDate"), createdDate},
        {QStringLiteral("modifiedDate"), modifiedDate},
    };
}

void to_json(nlohmann::json& j, const KeybindingPresetRecord& record)
{
    j = nlohmann::json::object();
    j["id"] = record.id;
    j["name"] = record.name;
    j["bindingsData"] = record.bindingsData;
    j["ratingToggleModeRaw"] = record.ratingToggleModeRaw;
    j["colorLabelToggleModeRaw"] = record.colorLabelToggleModeRaw;
    j["flagToggleModeRaw"] = record.flagToggleModeRaw;
    j["favoriteToggleModeRaw"] = record.favoriteToggleModeRaw;
    j["rejectToggleModeRaw"] = record.rejectToggleModeRaw;
    j["tabSwitchModifiers"] = record.tabSwitchModifiers;
    j["createdDate"] = record.createdDate;
    j["modifiedDate"] = record.modifiedDate;
}

void from_json(const nlohmann::json& j, KeybindingPresetRecord& record)
{
    using kestrum::optionalField;
    using kestrum::requiredField;
    const auto laterMode = [&j](std::string_view key) {
        return optionalField<QString>(j, key).value_or(KeybindingPresetRecord::defaultLaterToggleModeRaw);
    };
    record.id = requiredField<QUuid>(j, "id");
    record.name = requiredField<QString>(j, "name");
    record.bindingsData = requiredField<QByteArray>(j, "bindingsData");
    record.ratingToggleModeRaw = requiredField<QString>(j, "ratingToggleModeRaw");
    record.colorLabelToggleModeRaw = requiredField<QString>(j, "colorLabelToggleModeRaw");
    record.flagToggleModeRaw = laterMode("flagToggleModeRaw");
    record.favoriteToggleModeRaw = laterMode("favoriteToggleModeRaw");
    record.rejectToggleModeRaw = laterMode("rejectToggleModeRaw");
    record.tabSwitchModifiers = requiredField<qint64>(j, "tabSwitchModifiers");
    record.createdDate = requiredField<QDateTime>(j, "createdDate");
    record.modifiedDate = requiredField<QDateTime>(j, "modifiedDate");
}

} // namespace vantrel::persistence
