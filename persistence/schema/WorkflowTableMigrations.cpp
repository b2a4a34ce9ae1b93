#include "persistence/schema/WorkflowTableMigrations.h"

namespace vantrel::persistence::WorkflowTableMigrations {

namespace {

const QString& workflowConfigsTable()
{
    static const QString name = QStringLiteral("workflow_configs");
    return name;
}

} // namespace

void createWorkflowConfigs(Database& database)
{
    using Type = ColumnType;
    TableDefinition workflows(workflowConfigsTable());
    workflows.column(QStringLiteral("id"), Type::text).primaryKey();
    workflows.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    workflows.column(QStringLiteral("isEnabled"), Type::boolean).notNull().defaults(true);
    workflows.column(QStringLiteral("operationRaw"), Type::text).notNull().defaults("copy");
    workflows.column(QStringLiteral("destinationRaw"), Type::text).notNull().defaults("folder");
    workflows.column(QStringLiteral("sortOrder"), Type::integer).notNull().defaults(0);
    workflows.column(QStringLiteral("filterRulesData"), Type::blob).notNull().defaults(QByteArrayLiteral("{}"));
    workflows.column(QStringLiteral("exportFolderBookmarkData"), Type::blob);
    workflows.column(QStringLiteral("exportFolderPath"), Type::text);
    workflows.column(QStringLiteral("subdirectoryTemplate"), Type::text);
    workflows.column(QStringLiteral("applePhotosTemplate"), Type::text);
    workflows.column(QStringLiteral("nasLocationString"), Type::text);
    workflows.column(QStringLiteral("pathTemplate"), Type::text);
    workflows.column(QStringLiteral("filenameTemplate"), Type::text).notNull().defaults("{FileName}");
    workflows.column(QStringLiteral("collisionHandlingRaw"), Type::text).notNull().defaults("skip");
    workflows.column(QStringLiteral("finderTag"), Type::integer);
    workflows.column(QStringLiteral("includeXmpSidecars"), Type::boolean).notNull().defaults(true);
    workflows.column(QStringLiteral("iptcTemplateID"), Type::text);
    workflows.column(QStringLiteral("removeEmptySourceFolders"), Type::boolean).notNull().defaults(true);
    workflows.column(QStringLiteral("stepsData"), Type::blob).notNull().defaults(QByteArrayLiteral("[]"));
    workflows.column(QStringLiteral("extractsEmbeddedJPEG"), Type::boolean).notNull().defaults(false);
    workflows.column(QStringLiteral("sequenceStartString"), Type::text).notNull().defaults("1");
    workflows.column(QStringLiteral("itemSourceData"), Type::blob).notNull().defaults(QByteArrayLiteral("{}"));
    workflows.column(QStringLiteral("photoVersionFilterRaw"), Type::text).notNull().defaults("original");
    workflows.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    workflows.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(workflows);
}

void addRightPanelGroups(Database& database)
{
    using Type = ColumnType;
    TableDefinition groups(QStringLiteral("workflow_groups"));
    groups.column(QStringLiteral("id"), Type::text).primaryKey();
    groups.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    groups.column(QStringLiteral("sortOrder"), Type::integer).notNull().defaults(0);
    groups.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    groups.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(groups);
    database.addColumn(workflowConfigsTable(),
                       ColumnDefinition(QStringLiteral("rightPanelVisible"), Type::boolean).notNull().defaults(true));
    database.addColumn(workflowConfigsTable(), ColumnDefinition(QStringLiteral("rightPanelGroupID"), Type::text));
    database.execute(QStringLiteral("UPDATE workflow_configs SET rightPanelVisible = 1"));
}

void addFileTypeFilter(Database& database)
{
    database.addColumn(
        workflowConfigsTable(),
        ColumnDefinition(QStringLiteral("fileTypeFilterRaw"), ColumnType::text).notNull().defaults("All"));
}

void addProcessedImagePlan(Database& database)
{
    database.addColumn(workflowConfigsTable(),
                       ColumnDefinition(QStringLiteral("processedImagePlanData"), ColumnType::blob));
}

void addEXIFCameraPresetIDs(Database& database)
{
    database.addColumn(workflowConfigsTable(),
                       ColumnDefinition(QStringLiteral("exifCameraPresetIDsData"), ColumnType::blob)
                           .notNull()
                           .defaults(QByteArrayLiteral("[]")));
}

void addApplePhotosAlbumColumns(Database& database)
{
    for (const QString& column :
         {QStringLiteral("applePhotosAlbumModeRaw"), QStringLiteral("applePhotosAlbumLocalIdentifier"),
          QStringLiteral("applePhotosAlbumTitle")})
        database.addColumn(workflowConfigsTable(), ColumnDefinition(column, ColumnType::text));
}

void addRunConfirmationSetting(Database& database)
{
    database.addColumnWhenMissing(
        workflowConfigsTable(),
        ColumnDefinition(QStringLiteral("promptsBeforeRunning"), ColumnType::boolean).notNull().defaults(true));
}

void addOutputOptions(Database& database)
{
    database.addColumn(
        workflowConfigsTable(),
        ColumnDefinition(QStringLiteral("extensionCaseRaw"), ColumnType::text).notNull().defaults("Don't Change"));
    database.addColumn(
        workflowConfigsTable(),
        ColumnDefinition(QStringLiteral("includeSourceMetadata"), ColumnType::boolean).notNull().defaults(false));
}

void addNetworkLocationDestination(Database& database)
{
    database.addColumn(workflowConfigsTable(), ColumnDefinition(QStringLiteral("networkLocationID"), ColumnType::text));
    database.addColumn(workflowConfigsTable(),
                       ColumnDefinition(QStringLiteral("networkLocationRelativePath"), ColumnType::text));
}

void addDualOutputs(Database& database)
{
    using Type = ColumnType;
    database.addColumn(workflowConfigsTable(),
                       ColumnDefinition(QStringLiteral("retainsOriginalFilesWithProcessedImage"), Type::boolean)
                           .notNull()
                           .defaults(false));
    database.addColumn(workflowConfigsTable(),
                       ColumnDefinition(QStringLiteral("originalFilesSubdirectoryTemplate"), Type::text));
    database.addColumn(
        workflowConfigsTable(),
        ColumnDefinition(QStringLiteral("originalFilesFilenameTemplate"), Type::text).notNull().defaults("{FileName}"));
    database.addColumn(
        workflowConfigsTable(),
        ColumnDefinition(QStringLiteral("appliesMetadataToOriginalFiles"), Type::boolean).notNull().defaults(false));
}

void addWorkflowGraph(Database& database)
{
    database.addColumnWhenMissing(workflowConfigsTable(),
                                  ColumnDefinition(QStringLiteral("workflowGraphData"), ColumnType::blob));
}

} // namespace vantrel::persistence::WorkflowTableMigrations
