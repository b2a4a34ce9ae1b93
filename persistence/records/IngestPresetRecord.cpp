#include "persistence/records/IngestPresetRecord.h"

#include "Kestrum/core/Error.h"

namespace vantrel::persistence {

namespace {

// A required REAL column (an integer value reads as its real).
double ingestPresetReal(const DatabaseRow& row, const QString& column)
{
    const DatabaseValue* value = row.value(column);
    if (!value)
        throw kestrum::DecodingError(kestrum::DecodingError::Kind::keyNotFound,
                                     QStringLiteral("column %1 is missing").arg(column));
    if (value->isNull())
        throw kestrum::DecodingError(kestrum::DecodingError::Kind::dataCorrupted,
                                     QStringLiteral("column %1 is NULL").arg(column));
    if (const auto* real = std::get_if<double>(&value->storage()))
        return *real;
    if (const auto* integer = std::get_if<qint64>(&value->storage()))
        return double(*integer);
    throw kestrum::DecodingError(kestrum::DecodingError::Kind::typeMismatch,
                                 QStringLiteral("column %1: expected a number").arg(column));
}

} // namespace

IngestPresetRecord IngestPresetRecord::fromRow(const DatabaseRow& row)
{
    IngestPresetRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.sortOrder = row.integer(QStringLiteral("sortOrder"));
    record.exportFolderBookmarkData = row.optionalBytes(QStringLiteral("exportFolderBookmarkData"));
    record.exportFolderPath = row.optionalText(QStringLiteral("exportFolderPath"));
    record.subdirectoryTemplate = row.text(QStringLiteral("subdirectoryTemplate"));
    record.filenameTemplate = row.text(QStringLiteral("filenameTemplate"));
    record.fileTypeFilterRaw = row.text(QStringLiteral("fileTypeFilterRaw"));
    record.lockFilterRaw = row.text(QStringLiteral("lockFilterRaw"));
    record.collisionHandlingRaw = row.text(QStringLiteral("collisionHandlingRaw"));
    record.finderTag = row.optionalInteger(QStringLiteral("finderTag"));
    record.iptcTemplateID = row.optionalUUID(QStringLiteral("iptcTemplateID"));
    record.postActionModeRaw = row.text(QStringLiteral("postActionModeRaw"));
    record.autoFormatWithoutConfirmation = row.boolean(QStringLiteral("autoFormatWithoutConfirmation"));
    record.destinationOpenModeRaw = row.optionalText(QStringLiteral("destinationOpenModeRaw"));
    record.afterIngestWorkflowID = row.optionalUUID(QStringLiteral("afterIngestWorkflowID"));
    record.sessionVariableValuesData = row.bytes(QStringLiteral("sessionVariableValuesData"));
    record.isLastUsed = row.boolean(QStringLiteral("isLastUsed"));
    record.ratingFilterData = row.optionalBytes(QStringLiteral("ratingFilterData"));
    record.ratingFilterModeRaw = row.optionalText(QStringLiteral("ratingFilterModeRaw"));
    record.dateTakenStartDate = row.optionalDate(QStringLiteral("dateTakenStartDate"));
    record.dateTakenEndDate = row.optionalDate(QStringLiteral("dateTakenEndDate"));
    record.dateTakenRelativeValue = row.optionalInteger(QStringLiteral("dateTakenRelativeValue"));
    record.dateTakenRelativeUnitRaw = row.optionalText(QStringLiteral("dateTakenRelativeUnitRaw"));
    record.sequenceStartString = row.text(QStringLiteral("sequenceStartString"));
    record.ingestSequenceStartString = row.text(QStringLiteral("ingestSequenceStartString"));
    record.sequenceScopeRaw = row.text(QStringLiteral("sequenceScopeRaw"));
    record.incrementalIngest = row.boolean(QStringLiteral("incrementalIngest"));
    record.destinationKindRaw = row.optionalText(QStringLiteral("destinationKindRaw"));
    record.applePhotosAlbumModeRaw = row.optionalText(QStringLiteral("applePhotosAlbumModeRaw"));
    record.applePhotosAlbumLocalIdentifier = row.optionalText(QStringLiteral("applePhotosAlbumLocalIdentifier"));
    record.applePhotosAlbumTitle = row.optionalText(QStringLiteral("applePhotosAlbumTitle"));
    record.albumTemplate = row.optionalText(QStringLiteral("albumTemplate"));
    record.fastIngestEnabled = row.boolean(QStringLiteral("fastIngestEnabled"));
    record.rawConversionEnabled = row.boolean(QStringLiteral("rawConversionEnabled"));
    record.rawConversionResolutionRaw = row.text(QStringLiteral("rawConversionResolutionRaw"));
    record.rawConversionFormatRaw = row.text(QStringLiteral("rawConversionFormatRaw"));
    record.rawConversionQuality = ingestPresetReal(row, QStringLiteral("rawConversionQuality"));
    record.rawConversionColorSpaceRaw = row.text(QStringLiteral("rawConversionColorSpaceRaw"));
    record.metadataSnapshotID = row.optionalUUID(QStringLiteral("metadataSnapshotID"));
    record.metadataSnapshotIngestModeRaw = row.optionalText(QStringLiteral("metadataSnapshotIngestModeRaw"));
    record.recursiveSourcePathsData = row.bytes(QStringLiteral("recursiveSourcePathsData"));
    record.createdDate = row.date(QStringLiteral("createdDate"));
    record.modifiedDate = row.date(QStringLiteral("modifiedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> IngestPresetRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("sortOrder"), sortOrder},
        {QStringLiteral("exportFolderBookmarkData"), exportFolderBookmarkData},
        {QStringLiteral("exportFolderPath"), exportFolderPath},
        {QStringLiteral("subdirectoryTemplate"), subdirectoryTemplate},
        {QStringLiteral("filenameTemplate"), filenameTemplate},
        {QStringLiteral("fileTypeFilterRaw"), fileTypeFilterRaw},
        {QStringLiteral("lockFilterRaw"), lockFilterRaw},
        {QStringLiteral("collisionHandlingRaw"), collisionHandlingRaw},
        {QStringLiteral("finderTag"), finderTag},
        {QStringLiteral("iptcTemplateID"), iptcTemplateID},
        {QStringLiteral("postActionModeRaw"), postActionModeRaw},
        {QStringLiteral("autoFormatWithoutConfirmation"), autoFormatWithoutConfirmation},
        {QStringLiteral("destinationOpenModeRaw"), destinationOpenModeRaw},
        {QStringLiteral("afterIngestWorkflowID"), afterIngestWorkflowID},
        {QStringLiteral("sessionVariableValuesData"), sessionVariableValuesData},
        {QStringLiteral("isLastUsed"), isLastUsed},
        {QStringLiteral("ratingFilterData"), ratingFilterData},
        {QStringLiteral("ratingFilterModeRaw"), ratingFilterModeRaw},
        {QStringLiteral("dateTakenStartDate"), dateTakenStartDate},
        {QStringLiteral("dateTakenEndDate"), dateTakenEndDate},
        {QStringLiteral("dateTakenRelativeValue"), dateTakenRelativeValue},
        {QStringLiteral("dateTakenRelativeUnitRaw"), dateTakenRelativeUnitRaw},
        {QStringLiteral("sequenceStartString"), sequenceStartString},
        {QStringLiteral("ingestSequenceStartString"), ingestSequenceStartString},
        {QStringLiteral("sequenceScopeRaw"), sequenceScopeRaw},
        {QStringLiteral("incrementalIngest"), incrementalIngest},
        {QStringLiteral("destinationKindRaw"), destinationKindRaw},
        {QStringLiteral("applePhotosAlbumModeRaw"), applePhotosAlbumModeRaw},
        {QStringLiteral("applePhotosAlbumLocalIdentifier"), applePhotosAlbumLocalIdentifier},
        {QStringLiteral("applePhotosAlbumTitle"), applePhotosAlbumTitle},
        {QStringLiteral("albumTemplate"), albumTemplate},
        {QStringLiteral("fastIngestEnabled"), fastIngestEnabled},
        {QStringLiteral("rawConversionEnabled"), rawConversionEnabled},
        {QStringLiteral("rawConversionResolutionRaw"), rawConversionResolutionRaw},
        {QStringLiteral("rawConversionFormatRaw"), rawConversionFormatRaw},
        {QStringLiteral("rawConversionQuality"), rawConversionQuality},
        {QStringLiteral("rawConversionColorSpaceRaw"), rawConversionColorSpaceRaw},
        {QStringLiteral("metadataSnapshotID"), metadataSnapshotID},
        {QStringLiteral("metadataSnapshotIngestModeRaw"), metadataSnapshotIngestModeRaw},
        {QStringLiteral("recursiveSourcePathsData"), recursiveSourcePathsData},
        {QStringLiteral("createdDate"), createdDate},
        {QStringLiteral("modifiedDate"), modifiedDate},
    };
}

} // namespace vantrel::persistence
