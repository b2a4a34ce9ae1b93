#include "persistence/schema/IngestTableMigrations.h"

namespace vantrel::persistence::IngestTableMigrations {

namespace {

const QString& ingestPresetsTable()
{
    static const QString name = QStringLiteral("ingest_presets");
    return name;
}

void addIngestPresetColumns(Database& database, const std::vector<ColumnDefinition>& columns)
{
    for (const ColumnDefinition& column : columns)
        database.addColumn(ingestPresetsTable(), column);
}

} // namespace

void createIngestTables(Database& database)
{
    using Type = ColumnType;
    TableDefinition presets(ingestPresetsTable());
    presets.column(QStringLiteral("id"), Type::text).primaryKey();
    presets.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    presets.column(QStringLiteral("sortOrder"), Type::integer).notNull().defaults(0);
    presets.column(QStringLiteral("exportFolderBookmarkData"), Type::blob);
    presets.column(QStringLiteral("exportFolderPath"), Type::text);
    presets.column(QStringLiteral("subdirectoryTemplate"), Type::text).notNull().defaults("");
    presets.column(QStringLiteral("filenameTemplate"), Type::text).notNull().defaults("{FileName}");
    presets.column(QStringLiteral("fileTypeFilterRaw"), Type::text).notNull().defaults("all");
    presets.column(QStringLiteral("lockFilterRaw"), Type::text).notNull().defaults("all");
    presets.column(QStringLiteral("collisionHandlingRaw"), Type::text).notNull().defaults("Skip");
    presets.column(QStringLiteral("finderTag"), Type::integer);
    presets.column(QStringLiteral("iptcTemplateID"), Type::text);
    presets.column(QStringLiteral("postActionModeRaw"), Type::text).notNull().defaults("none");
    presets.column(QStringLiteral("autoFormatWithoutConfirmation"), Type::boolean).notNull().defaults(false);
    presets.column(QStringLiteral("destinationOpenModeRaw"), Type::text);
    presets.column(QStringLiteral("sessionVariableValuesData"), Type::blob).notNull().defaults(QByteArrayLiteral("{}"));
    presets.column(QStringLiteral("isLastUsed"), Type::boolean).notNull().defaults(false);
    presets.column(QStringLiteral("ratingFilterData"), Type::blob);
    presets.column(QStringLiteral("ratingFilterModeRaw"), Type::text);
    presets.column(QStringLiteral("sequenceStartString"), Type::text).notNull().defaults("1");
    presets.column(QStringLiteral("incrementalIngest"), Type::boolean).notNull().defaults(false);
    presets.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    presets.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(presets);

    TableDefinition records(QStringLiteral("ingest_records"));
    records.column(QStringLiteral("fingerprint"), Type::text).primaryKey();
    records.column(QStringLiteral("fileName"), Type::text).notNull();
    records.column(QStringLiteral("ingestDate"), Type::datetime).notNull();
    database.createTable(records);
}

void addCardSequence(Database& database)
{
    database.addColumn(
        ingestPresetsTable(),
        ColumnDefinition(QStringLiteral("ingestSequenceStartString"), ColumnType::text).notNull().defaults("1"));
}

void addSequenceScope(Database& database)
{
    database.addColumn(
        ingestPresetsTable(),
        ColumnDefinition(QStringLiteral("sequenceScopeRaw"), ColumnType::text).notNull().defaults("perSource"));
}

void addCurrentPresetOptions(Database& database)
{
    using Type = ColumnType;
    addIngestPresetColumns(
        database, {
                      ColumnDefinition(QStringLiteral("destinationKindRaw"), Type::text),
                      ColumnDefinition(QStringLiteral("applePhotosAlbumModeRaw"), Type::text),
                      ColumnDefinition(QStringLiteral("applePhotosAlbumLocalIdentifier"), Type::text),
                      ColumnDefinition(QStringLiteral("applePhotosAlbumTitle"), Type::text),
                      ColumnDefinition(QStringLiteral("albumTemplate"), Type::text),
                      ColumnDefinition(QStringLiteral("fastIngestEnabled"), Type::boolean).notNull().defaults(false),
                      ColumnDefinition(QStringLiteral("fastIngestMethodRaw"), Type::text),
                      ColumnDefinition(QStringLiteral("fastIngestResolutionRaw"), Type::text),
                      ColumnDefinition(QStringLiteral("metadataSnapshotID"), Type::text),
                      ColumnDefinition(QStringLiteral("metadataSnapshotIngestModeRaw"), Type::text),
                      ColumnDefinition(QStringLiteral("recursiveSourcePathsData"), Type::blob)
                          .notNull()
                          .defaults(QByteArrayLiteral("[]")),
                  });
}

void addRawConversion(Database& database)
{
    using Type = ColumnType;
    addIngestPresetColumns(
        database,
        {
            ColumnDefinition(QStringLiteral("rawConversionEnabled"), Type::boolean).notNull().defaults(false),
            ColumnDefinition(QStringLiteral("rawConversionResolutionRaw"), Type::text).notNull().defaults("pixels4096"),
            ColumnDefinition(QStringLiteral("rawConversionFormatRaw"), Type::text).notNull().defaults("jpeg"),
            ColumnDefinition(QStringLiteral("rawConversionQuality"), Type::real).notNull().defaults(0.9),
            ColumnDefinition(QStringLiteral("rawConversionColorSpaceRaw"), Type::text).notNull().defaults("sRGB"),
        });
}

void addDateTakenRange(Database& database)
{
    addIngestPresetColumns(database, {
                                         ColumnDefinition(QStringLiteral("dateTakenStartDate"), ColumnType::datetime),
                                         ColumnDefinition(QStringLiteral("dateTakenEndDate"), ColumnType::datetime),
                                     });
}

void addRelativeDateTakenRange(Database& database)
{
    addIngestPresetColumns(database,
                           {
                               ColumnDefinition(QStringLiteral("dateTakenRelativeValue"), ColumnType::integer),
                               ColumnDefinition(QStringLiteral("dateTakenRelativeUnitRaw"), ColumnType::text),
                           });
}

void addAfterIngestWorkflow(Database& database)
{
    database.addColumn(ingestPresetsTable(),
                       ColumnDefinition(QStringLiteral("afterIngestWorkflowID"), ColumnType::text));
}

} // namespace vantrel::persistence::IngestTableMigrations
