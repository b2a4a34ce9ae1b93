// The migration steps that change data rather than the schema.
#include "persistence/database/VantrelDatabase.h"

#include "persistence/base/RecordAccess.h"
#include "persistence/records/IPTCTemplateFieldKeyNormalizer.h"
#include "persistence/records/IPTCTemplateRecord.h"
#include "persistence/records/TemplatePresetBuiltIns.h"

#include <nlohmann/json.hpp>

namespace vantrel::persistence {

namespace {

std::optional<QStringList> storedFieldKeyList(const QByteArray& data)
{
    const nlohmann::json parsed = nlohmann::json::parse(data.constBegin(), data.constEnd(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        return std::nullopt;
    QStringList keys;
    for (const auto& element : parsed) {
        if (!element.is_string())
            return std::nullopt;
        keys << QString::fromStdString(element.get<std::string>());
    }
    return keys;
}

std::optional<QMap<QString, QString>> storedMergeModeMap(const QByteArray& data)
{
    const nlohmann::json parsed = nlohmann::json::parse(data.constBegin(), data.constEnd(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    QMap<QString, QString> modes;
    for (const auto& [key, value] : parsed.items()) {
        if (!value.is_string())
            return std::nullopt;
        modes.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    }
    return modes;
}

QByteArray encodedFieldKeyList(const QStringList& keys)
{
    nlohmann::json array = nlohmann::json::array();
    for (const QString& key : keys)
        array.push_back(key.toStdString());
    return QByteArray::fromStdString(array.dump());
}

QByteArray encodedMergeModeMap(const QMap<QString, QString>& modes)
{
    nlohmann::json object = nlohmann::json::object();
    for (auto entry = modes.constBegin(); entry != modes.constEnd(); ++entry)
        object[entry.key().toStdString()] = entry.value().toStdString();
    return QByteArray::fromStdString(object.dump());
}

} // namespace

qint64 VantrelDatabase::normalizeIPTCTemplateFieldKeys(Database& database)
{
    qint64 changedTemplates = 0;
    for (IPTCTemplateRecord record : fetchAllRecords<IPTCTemplateRecord>(database)) {
        bool changed = false;
        if (const auto keys = storedFieldKeyList(record.enabledFieldsData)) {
            const QStringList normalized = IPTCTemplateFieldKeyNormalizer::normalizeFieldKeys(*keys);
            if (normalized != *keys) {
                record.enabledFieldsData = encodedFieldKeyList(normalized);
                changed = true;
            }
        }
        if (const auto modes = storedMergeModeMap(record.mergeModesData)) {
            const QMap<QString, QString> normalized = IPTCTemplateFieldKeyNormalizer::normalizeMergeModes(*modes);
            if (normalized != *modes) {
                record.mergeModesData = encodedMergeModeMap(normalized);
                changed = true;
            }
        }
        if (changed) {
            updateExistingColumns(database, record);
            ++changedTemplates;
        }
    }
    return changedTemplates;
}

void VantrelDatabase::copyPersistedPhotoStatesToOverlays(Database& database)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const DatabaseRow& row :
         database.fetchAll(QStringLiteral("SELECT identifier, xmpPayload FROM persisted_photo_states"))) {
        database.execute(QStringLiteral("INSERT INTO media_metadata_overlays (sourceKind, sourceID, cullableRawID, "
                                        "xmpPayload, createdDate, modifiedDate) VALUES (?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("applePhotos"), QStringLiteral("system-library"),
                          row.text(QStringLiteral("identifier")), row.optionalText(QStringLiteral("xmpPayload")), now,
                          now});
    }
}

void VantrelDatabase::mergeRenameTemplatePatterns(Database& database)
{
    const QString filename = QStringLiteral("filename");
    for (const DatabaseRow& pattern :
         database.fetchAll(QStringLiteral("SELECT id, name, template FROM template_patterns WHERE kindRaw = ?"),
                           {QStringLiteral("rename")})) {
        const QString id = pattern.text(QStringLiteral("id"));
        database.execute(
            QStringLiteral("DELETE FROM template_patterns WHERE kindRaw = ? AND id <> ? AND TRIM(name) = "
                           "TRIM(?) AND TRIM(template) = TRIM(?)"),
            {filename, id, pattern.text(QStringLiteral("name")), pattern.text(QStringLiteral("template"))});
        database.execute(QStringLiteral("UPDATE template_patterns SET kindRaw = ? WHERE id = ?"), {filename, id});
    }
    database.execute(QStringLiteral("DELETE FROM template_patterns WHERE kindRaw = ?"), {QStringLiteral("ingest")});
}

void VantrelDatabase::assignStableDefaultPathTemplatePresetIDs(Database& database)
{
    constexpr qsizetype maximumIdentifiersPerStatement = 500;
    const auto deleteTemplatePatterns = [&database](const QStringList& ids) {
        for (qsizetype start = 0; start < ids.size(); start += maximumIdentifiersPerStatement) {
            const QStringList chunk = ids.mid(start, maximumIdentifiersPerStatement);
            QStringList placeholders;
            DatabaseArguments arguments;
            for (const QString& id : chunk) {
                placeholders << QStringLiteral("?");
                arguments.push_back(id);
            }
            database.execute(
                QStringLiteral("DELETE FROM template_patterns WHERE id IN (%1)").arg(placeholders.join(u',')),
                arguments);
        }
    };
    for (const TemplatePreset& preset : TemplatePreset::builtInDefinitions()) {
        const QString stableID = DatabaseValue::uuidText(preset.id);
        const QString kind =
            preset.kind == TemplatePresetKind::filename ? QStringLiteral("filename") : QStringLiteral("folder");
        QStringList found;
        for (const DatabaseRow& row :
             database.fetchAll(QStringLiteral("SELECT id FROM template_patterns WHERE kindRaw = ? AND name = ? AND "
                                              "template = ? ORDER BY createdDate, id"),
                               {kind, preset.name, preset.templateText}))
            found << row.text(QStringLiteral("id"));
        if (found.isEmpty())
            continue;
        if (!found.contains(stableID)) {
            database.execute(QStringLiteral("UPDATE template_patterns SET id = ? WHERE id = ?"),
                             {stableID, found.front()});
            found.front() = stableID;
        }
        found.removeAll(stableID);
        if (!found.isEmpty())
            deleteTemplatePatterns(found);
    }
}

} // namespace vantrel::persistence
