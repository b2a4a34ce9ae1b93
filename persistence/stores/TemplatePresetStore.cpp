#include "persistence/stores/TemplatePresetStore.h"

#include "persistence/base/PersistenceLoggers.h"

#include <QSet>

namespace vantrel::persistence {

TemplatePresetStore::TemplatePresetStore(std::shared_ptr<DatabaseConnection> database,
                                         std::function<void()> onSyncChange, QObject* parent)
    : QObject(parent), store_(std::move(database), lcTemplatePresetStore, "template presets", std::move(onSyncChange))
{
}

void TemplatePresetStore::reload()
{
    store_.load(
        records_, LoadFailure::keepList, ListNotification::onlyWhenChanged,
        [](Database& database) {
            return fetchOrderedRecords<TemplatePresetRecord>(database,
                                                             quotedIdentifier(TemplatePresetRecord::Columns::name));
        },
        [this] { emit recordsChanged(); });
}

void TemplatePresetStore::seedBuiltInPresets()
{
    try {
        const QSet<QString> storedKinds = store_.database().read([](Database& database) {
            QSet<QString> kinds;
            for (const DatabaseRow& row :
                 database.fetchAll(QStringLiteral("SELECT DISTINCT kindRaw FROM template_patterns")))
                kinds.insert(row.text(QStringLiteral("kindRaw")));
            return kinds;
        });
        QSet<QString> missingKinds;
        for (const auto kind : {TemplatePresetKind::folder, TemplatePresetKind::filename})
            if (!storedKinds.contains(kestrum::toString(kind)))
                missingKinds.insert(kestrum::toString(kind));
        if (missingKinds.isEmpty())
            return;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        store_.database().write([&](Database& database) {
            for (const TemplatePreset& preset : TemplatePreset::builtInDefinitions()) {
                TemplatePresetRecord record{preset.id, preset.name, {}, preset.templateText, now, now};
                record.setKind(preset.kind);
                if (missingKinds.contains(record.kindRaw))
                    addRecord(database, record);
            }
        });
    } catch (const std::exception& error) {
        logFeatureStoreFailure(lcTemplatePresetStore, "Failed to seed template presets", error);
    }
}

std::vector<TemplatePreset> TemplatePresetStore::presets(TemplatePresetKind kind) const
{
    std::vector<TemplatePreset> presets;
    for (const TemplatePresetRecord& record : recordsOfKind(kind))
        presets.push_back(TemplatePreset::fromRecord(record));
    return presets;
}

std::vector<TemplatePresetRecord> TemplatePresetStore::recordsOfKind(TemplatePresetKind kind) const
{
    const QString raw = kestrum::toString(kind);
    std::vector<TemplatePresetRecord> matching;
    for (const TemplatePresetRecord& record : records_)
        if (record.kindRaw == raw)
            matching.push_back(record);
    return matching;
}

std::optional<TemplatePresetRecord> TemplatePresetStore::recordWithID(const QUuid& id) const
{
    for (const TemplatePresetRecord& record : records_)
        if (record.id == id)
            return record;
    return std::nullopt;
}

std::optional<TemplatePresetRecord> TemplatePresetStore::recordNamed(const QString& name, TemplatePresetKind kind) const
{
    const QString trimmed = name.trimmed();
    for (const TemplatePresetRecord& record : records_)
        if (record.kind() == kind && record.name.trimmed() == trimmed)
            return record;
    return std::nullopt;
}

std::optional<TemplatePresetRecord> TemplatePresetStore::recordWithTemplate(const QString& templateText,
                                                                            TemplatePresetKind kind) const
{
    const QString trimmed = templateText.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const TemplatePresetRecord& record : records_)
        if (record.kind() == kind && record.template_.trimmed() == trimmed)
            return record;
    return std::nullopt;
}

TemplatePresetRecord TemplatePresetStore::savePreset(const QString& name, const QString& templateText,
                                                     TemplatePresetKind kind)
{
    const QString trimmedName = name.trimmed();
    const QString trimmedTemplate = templateText.trimmed();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::optional<TemplatePresetRecord> existing = recordNamed(trimmedName, kind);
    TemplatePresetRecord written;
    if (existing) {
        written = *existing;
        written.name = trimmedName;
        written.template_ = trimmedTemplate;
        written.modifiedDate = now;
    } else {
        written = TemplatePresetRecord{QUuid::createUuid(), trimmedName, {}, trimmedTemplate, now, now};
        written.setKind(kind);
    }
    store_.write(
        [&](Database& database) {
            if (existing)
                updateExistingColumns(database, written);
            else
                addRecord(database, written);
        },
        [this] { reload(); });
    return written;
}

void TemplatePresetStore::insert(const TemplatePresetRecord& record)
{
    store_.write([&](Database& database) { addRecord(database, record); }, [this] { reload(); });
}

void TemplatePresetStore::update(const TemplatePresetRecord& record)
{
    store_.write([&](Database& database) { updateExistingColumns(database, record); }, [this] { reload(); });
}

void TemplatePresetStore::deletePreset(const QUuid& id)
{
    store_.write([&](Database& database) { deleteRecord<TemplatePresetRecord>(database, id); }, [this] { reload(); });
}

} // namespace vantrel::persistence
