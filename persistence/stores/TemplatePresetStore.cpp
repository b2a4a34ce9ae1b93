#include "persistence/stores/TemplatePresetStore.h"

#include "persistence/PersistenceLoggers.h"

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
    const QDateTime now = QDateTime::currentDateTimeUtc();
    try {
        store_.database().write([&](Database& database) {
            QStringList storedKinds;
            for (const DatabaseRow& row :
                 database.fetchAll(QStringLiteral("SELECT DISTINCT kindRaw FROM template_patterns")))
                storedKinds << row.text(QStringLiteral("kindRaw"));
            for (const TemplatePreset& preset : TemplatePreset::builtInDefinitions()) {
                TemplatePresetRecord record{preset.id, preset.name, {}, preset.templateText, now, now};
                record.setKind(preset.kind);
                if (!storedKinds.contains(record.kindRaw))
                    addRecord(database, record);
            }
        });
    } catch (const std::exception& error) {
        logFeatureStoreFailure(lcTemplatePresetStore, "Failed to seed template presets", error);
    }
}

} // namespace vantrel::persistence
