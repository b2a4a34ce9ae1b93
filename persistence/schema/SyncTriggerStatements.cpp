#include "persistence/schema/SyncTriggerStatements.h"

namespace vantrel::persistence::SyncTriggerStatements {

namespace {

// "name\nevent\n[condition\n]BEGIN\nbody lines\nEND"
QString syncTriggerText(const QString& create, const QString& event, const QString& condition, const QStringList& body)
{
    QStringList lines{create, event};
    if (!condition.isEmpty())
        lines << condition;
    lines << QStringLiteral("BEGIN") << body << QStringLiteral("END");
    return lines.join(u'\n');
}

const QString syncPhotosOverlayTable = QStringLiteral("media_metadata_overlays");

} // namespace

QStringList presetTriggers(SyncedPresetKind kind)
{
    const QString name = kestrum::toString(kind);
    const QString table = syncedPresetFeatureTable(kind);
    const QString create = QStringLiteral("CREATE TRIGGER IF NOT EXISTS preset_cloud_sync_") + name;
    const QStringList saveBody{
        QStringLiteral("INSERT INTO preset_cloud_sync_outbox (entityKind, entityID, operation)"),
        QStringLiteral("VALUES ('") + name + QStringLiteral("', NEW.id, 'save')"),
        QStringLiteral("ON CONFLICT(entityKind, entityID) DO UPDATE SET operation = 'save';"),
    };
    const QStringList deleteBody{
        QStringLiteral("INSERT INTO preset_cloud_sync_outbox (entityKind, entityID, operation)"),
        QStringLiteral("VALUES ('") + name + QStringLiteral("', OLD.id, 'delete')"),
        QStringLiteral("ON CONFLICT(entityKind, entityID) DO UPDATE SET operation = 'delete';"),
        QStringLiteral("DELETE FROM preset_cloud_sync_records"),
        QStringLiteral("WHERE entityKind = '") + name + QStringLiteral("' AND entityID = OLD.id;"),
    };
    return {
        syncTriggerText(create + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + table, {}, saveBody),
        syncTriggerText(create + QStringLiteral("_update"), QStringLiteral("AFTER UPDATE ON ") + table, {}, saveBody),
        syncTriggerText(create + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + table, {}, deleteBody),
    };
}

QString presetOutboxSeed(SyncedPresetKind kind)
{
    return QStringLiteral("INSERT INTO preset_cloud_sync_outbox (entityKind, entityID, operation)\n"
                          "SELECT ?, id, 'save' FROM ") +
           syncedPresetFeatureTable(kind) +
           QStringLiteral(" WHERE 1\n"
                          "ON CONFLICT(entityKind, entityID) DO UPDATE SET operation = 'save'");
}

QStringList applePhotosMetadataTriggerDrops()
{
    return {
        QStringLiteral("DROP TRIGGER IF EXISTS apple_photos_metadata_sync_insert"),
        QStringLiteral("DROP TRIGGER IF EXISTS apple_photos_metadata_sync_update"),
        QStringLiteral("DROP TRIGGER IF EXISTS apple_photos_metadata_sync_delete"),
    };
}

QStringList applePhotosMetadataTriggers()
{
    const QStringList saveBody{
        QStringLiteral("INSERT INTO apple_photos_metadata_sync_outbox (localIdentifier, operation)"),
        QStringLiteral("VALUES (NEW.cullableRawID, 'save')"),
        QStringLiteral("ON CONFLICT(localIdentifier) DO UPDATE SET operation = 'save';"),
    };
    const QStringList deleteBody{
        QStringLiteral("INSERT INTO apple_photos_metadata_sync_outbox (localIdentifier, operation)"),
        QStringLiteral("VALUES (OLD.cullableRawID, 'delete')"),
        QStringLiteral("ON CONFLICT(localIdentifier) DO UPDATE SET operation = 'delete';"),
    };
    const QString newIsSystemLibrary =
        QStringLiteral("WHEN NEW.sourceKind = 'applePhotos' AND NEW.sourceID = 'system-library'");
    const QString oldIsSystemLibrary =
        QStringLiteral("WHEN OLD.sourceKind = 'applePhotos' AND OLD.sourceID = 'system-library'");
    return {
        syncTriggerText(QStringLiteral("CREATE TRIGGER apple_photos_metadata_sync_insert"),
                        QStringLiteral("AFTER INSERT ON ") + syncPhotosOverlayTable, newIsSystemLibrary, saveBody),
        syncTriggerText(QStringLiteral("CREATE TRIGGER apple_photos_metadata_sync_update"),
                        QStringLiteral("AFTER UPDATE ON ") + syncPhotosOverlayTable, newIsSystemLibrary, saveBody),
        syncTriggerText(QStringLiteral("CREATE TRIGGER apple_photos_metadata_sync_delete"),
                        QStringLiteral("AFTER DELETE ON ") + syncPhotosOverlayTable, oldIsSystemLibrary, deleteBody),
    };
}

QString applePhotosMetadataOutboxSeed()
{
    return QStringLiteral("INSERT INTO apple_photos_metadata_sync_outbox (localIdentifier, operation)\n"
                          "SELECT cullableRawID, 'save' FROM media_metadata_overlays\n"
                          "WHERE sourceKind = 'applePhotos' AND sourceID = 'system-library'\n"
                          "ON CONFLICT(localIdentifier) DO UPDATE SET operation = 'save'");
}

} // namespace vantrel::persistence::SyncTriggerStatements
