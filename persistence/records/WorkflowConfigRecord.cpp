#include "persistence/records/WorkflowConfigRecord.h"

namespace vantrel::persistence {

namespace {

// A required column that later migrations added (or that a database of an
// earlier release may lack until a migration adds it): the column default
// while the table doesn't have it yet, else the strict read.
bool workflowBooleanAddedLater(const DatabaseRow& row, const QString& column, bool columnDefault)
{
    return row.value(column) ? row.boolean(column) : columnDefault;
}

QString workflowTextAddedLater(const DatabaseRow& row, const QString& column, const QString& columnDefault)
{
    return row.value(column) ? row.text(column) : columnDefault;
}

QByteArray workflowBytesAddedLater(const DatabaseRow& row, const QString& column, const QByteArray& columnDefault)
{
    return row.value(column) ? row.bytes(column) : columnDefault;
}

} // namespace

WorkflowConfigRecord WorkflowConfigRecord::fromRow(const DatabaseRow& row)
{
    const WorkflowConfigRecord defaults;
    WorkflowConfigRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.isEnabled = row.boolean(QStringLiteral("isEnabled"));
    record.promptsBeforeRunning =
        workflowBooleanAddedLater(row, QStringLiteral("promptsBeforeRunning"), defaults.promptsBeforeRunning);
    record.rightPanelVisible =
        workflowBooleanAddedLater(row, QStringLiteral("rightPanelVisible"), defaults.rightPanelVisible);
    record.rightPanelGroupID = row.optionalUUID(QStringLiteral("rightPanelGroupID"));
    record.operationRaw = row.text(QStringLiteral("operationRaw"));
    record.destinationRaw = row.text(QStringLiteral("destinationRaw"));
    record.sortOrder = row.integer(QStringLiteral("sortOrder"));
    record.filterRulesData = row.bytes(QStringLiteral("filterRulesData"));
    record.exportFolderBookmarkData = row.optionalBytes(QStringLiteral("exportFolderBookmarkData"));
    record.exportFolderPath = row.optionalText(QStringLiteral("exportFolderPath"));
    record.subdirectoryTemplate = row.optionalText(QStringLiteral("subdirectoryTemplate"));
    record.applePhotosTemplate = row.optionalText(QStringLiteral("applePhotosTemplate"));
    record.applePhotosAlbumModeRaw = row.optionalText(QStringLiteral("applePhotosAlbumModeRaw"));
    record.applePhotosAlbumLocalIdentifier = row.optionalText(QStringLiteral("applePhotosAlbumLocalIdentifier"));
    record.applePhotosAlbumTitle = row.optionalText(QStringLiteral("applePhotosAlbumTitle"));
    record.nasLocationString = row.optionalText(QStringLiteral("nasLocationString"));
    record.networkLocationID = row.optionalUUID(QStringLiteral("networkLocationID"));
    record.networkLocationRelativePath = row.optionalText(QStringLiteral("networkLocationRelativePath"));
    record.remoteServerID = row.optionalUUID(QStringLiteral("remoteServerID"));
    record.pathTemplate = row.optionalText(QStringLiteral("pathTemplate"));
    record.filenameTemplate = row.text(QStringLiteral("filenameTemplate"));
    record.collisionHandlingRaw = row.text(QStringLiteral("collisionHandlingRaw"));
    record.finderTag = row.optionalInteger(QStringLiteral("finderTag"));
    record.extensionCaseRaw =
        workflowTextAddedLater(row, QStringLiteral("extensionCaseRaw"), defaults.extensionCaseRaw);
    record.includeXmpSidecars = row.boolean(QStringLiteral("includeXmpSidecars"));
    record.includeSourceMetadata =
        workflowBooleanAddedLater(row, QStringLiteral("includeSourceMetadata"), defaults.includeSourceMetadata);
    record.iptcTemplateID = row.optionalUUID(QStringLiteral("iptcTemplateID"));
    record.removeEmptySourceFolders = row.boolean(QStringLiteral("removeEmptySourceFolders"));
    record.stepsData = row.bytes(QStringLiteral("stepsData"));
    record.processedImagePlanData = row.optionalBytes(QStringLiteral("processedImagePlanData"));
    record.retainsOriginalFilesWithProcessedImage = workflowBooleanAddedLater(
        row, QStringLiteral("retainsOriginalFilesWithProcessedImage"), defaults.retainsOriginalFilesWithProcessedImage);
    record.originalFilesSubdirectoryTemplate = row.optionalText(QStringLiteral("originalFilesSubdirectoryTemplate"));
    record.originalFilesFilenameTemplate = workflowTextAddedLater(row, QStringLiteral("originalFilesFilenameTemplate"),
                                                                  defaults.originalFilesFilenameTemplate);
    record.appliesMetadataToOriginalFiles = workflowBooleanAddedLater(
        row, QStringLiteral("appliesMetadataToOriginalFiles"), defaults.appliesMetadataToOriginalFiles);
    record.extractsEmbeddedJPEG =
        workflowBooleanAddedLater(row, QStringLiteral("extractsEmbeddedJPEG"), defaults.extractsEmbeddedJPEG);
    record.dngConversionData = row.optionalBytes(QStringLiteral("dngConversionData"));
    record.sequenceStartString = row.text(QStringLiteral("sequenceStartString"));
    record.itemSourceData = row.bytes(QStringLiteral("itemSourceData"));
    record.photoVersionFilterRaw = row.text(QStringLiteral("photoVersionFilterRaw"));
    record.fileTypeFilterRaw =
        workflowTextAddedLater(row, QStringLiteral("fileTypeFilterRaw"), defaults.fileTypeFilterRaw);
    record.exifCameraPresetIDsData =
        workflowBytesAddedLater(row, QStringLiteral("exifCameraPresetIDsData"), defaults.exifCameraPresetIDsData);
    record.metadataStrippingData = row.optionalBytes(QStringLiteral("metadataStrippingData"));
    record.workflowGraphData = row.optionalBytes(QStringLiteral("workflowGraphData"));
    record.createdDate = row.date(QStringLiteral("createdDate"));
    record.modifiedDate = row.date(QStringLiteral("modifiedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> WorkflowConfigRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("isEnabled"), isEnabled},
        {QStringLiteral("promptsBeforeRunning"), promptsBeforeRunning},
        {QStringLiteral("rightPanelVisible"), rightPanelVisible},
        {QStringLiteral("rightPanelGroupID"), rightPanelGroupID},
        {QStringLiteral("operationRaw"), operationRaw},
        {QStringLiteral("destinationRaw"), destinationRaw},
        {QStringLiteral("sortOrder"), sortOrder},
        {QStringLiteral("filterRulesData"), filterRulesData},
        {QStringLiteral("exportFolderBookmarkData"), exportFolderBookmarkData},
        {QStringLiteral("exportFolderPath"), exportFolderPath},
        {QStringLiteral("subdirectoryTemplate"), subdirectoryTemplate},
        {QStringLiteral("applePhotosTemplate"), applePhotosTemplate},
        {QStringLiteral("applePhotosAlbumModeRaw"), applePhotosAlbumModeRaw},
        {QStringLiteral("applePhotosAlbumLocalIdentifier"), applePhotosAlbumLocalIdentifier},
        {QStringLiteral("applePhotosAlbumTitle"), applePhotosAlbumTitle},
        {QStringLiteral("nasLocationString"), nasLocationString},
        {QStringLiteral("networkLocationID"), networkLocationID},
        {QStringLiteral("networkLocationRelativePath"), networkLocationRelativePath},
        {QStringLiteral("remoteServerID"), remoteServerID},
        {QStringLiteral("pathTemplate"), pathTemplate},
        {QStringLiteral("filenameTemplate"), filenameTemplate},
        {QStringLiteral("collisionHandlingRaw"), collisionHandlingRaw},
        {QStringLiteral("finderTag"), finderTag},
        {QStringLiteral("extensionCaseRaw"), extensionCaseRaw},
        {QStringLiteral("includeXmpSidecars"), includeXmpSidecars},
        {QStringLiteral("includeSourceMetadata"), includeSourceMetadata},
        {QStringLiteral("iptcTemplateID"), iptcTemplateID},
        {QStringLiteral("removeEmptySourceFolders"), removeEmptySourceFolders},
        {QStringLiteral("stepsData"), stepsData},
        {QStringLiteral("processedImagePlanData"), processedImagePlanData},
        {QStringLiteral("retainsOriginalFilesWithProcessedImage"), retainsOriginalFilesWithProcessedImage},
        {QStringLiteral("originalFilesSubdirectoryTemplate"), originalFilesSubdirectoryTemplate},
        {QStringLiteral("originalFilesFilenameTemplate"), originalFilesFilenameTemplate},
        {QStringLiteral("appliesMetadataToOriginalFiles"), appliesMetadataToOriginalFiles},
        {QStringLiteral("extractsEmbeddedJPEG"), extractsEmbeddedJPEG},
        {QStringLiteral("dngConversionData"), dngConversionData},
        {QStringLiteral("sequenceStartString"), sequenceStartString},
        {QStringLiteral("itemSourceData"), itemSourceData},
        {QStringLiteral("photoVersionFilterRaw"), photoVersionFilterRaw},
        {QStringLiteral("fileTypeFilterRaw"), fileTypeFilterRaw},
        {QStringLiteral("exifCameraPresetIDsData"), exifCameraPresetIDsData},
        {QStringLiteral("metadataStrippingData"), metadataStrippingData},
        {QStringLiteral("workflowGraphData"), workflowGraphData},
        {QStringLiteral("createdDate"), createdDate},
        {QStringLiteral("modifiedDate"), modifiedDate},
    };
}

} // namespace vantrel::persistence
