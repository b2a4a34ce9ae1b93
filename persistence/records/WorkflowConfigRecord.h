#pragma once

#include "persistence/base/DatabaseRow.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel::persistence {

// A saved workflow: one row of workflow_configs, keyed by `id` (stored as
// lower-case text, which workflow_legacy_migration_state.workflowID
// references). Every field maps to the column of the same name; the record
// stores texts, templates and JSON documents exactly as given and
// interprets none of them. Writing writes all 47 columns, absent optionals
// as NULL. A default-constructed record holds the table's column defaults.
//
// Reading substitutes no defaults for NULL: a NULL required column fails
// the row with a kestrum::DecodingError naming it, as does a missing
// column of the table's first shape. The migrations of a database of an
// earlier release read workflows before the later columns are added; such
// a column that the table does not have yet reads as its column default
// (and an optional one as absent), so that those migrations can run.
struct WorkflowConfigRecord {
    QUuid id;
    QString name;
    bool isEnabled = true;
    bool promptsBeforeRunning = true;
    bool rightPanelVisible = true;
    std::optional<QUuid> rightPanelGroupID;
    // "Copy", "Move".
    QString operationRaw = QStringLiteral("copy");
    // "Folder", "Apple Photos", "Active Tab Base Folder", "Original Item
    // Folder", "NAS", "Remote Server", or an unrecognised text kept as is.
    QString destinationRaw = QStringLiteral("folder");
    qint64 sortOrder = 0;
    // A filter configuration; "{}" for none.
    QByteArray filterRulesData = QByteArrayLiteral("{}");
    std::optional<QByteArray> exportFolderBookmarkData;
    std::optional<QString> exportFolderPath;
    std::optional<QString> subdirectoryTemplate;
    std::optional<QString> applePhotosTemplate;
    // "libraryOnly", "existingAlbum", "template".
    std::optional<QString> applePhotosAlbumModeRaw;
    std::optional<QString> applePhotosAlbumLocalIdentifier;
    std::optional<QString> applePhotosAlbumTitle;
    std::optional<QString> nasLocationString;
    std::optional<QUuid> networkLocationID;
    std::optional<QString> networkLocationRelativePath;
    std::optional<QUuid> remoteServerID;
    std::optional<QString> pathTemplate;
    QString filenameTemplate = QStringLiteral("{FileName}");
    // "Skip", "Overwrite", "Append Number", "Append Timestamp" (or their
    // camel-case forms).
    QString collisionHandlingRaw = QStringLiteral("skip");
    std::optional<qint64> finderTag;
    // "Don't Change", "Lowercase", "Uppercase".
    QString extensionCaseRaw = QStringLiteral("Don't Change");
    bool includeXmpSidecars = true;
    bool includeSourceMetadata = false;
    std::optional<QUuid> iptcTemplateID;
    bool removeEmptySourceFolders = true;
    // JSON array of processing steps; "[]" for none.
    QByteArray stepsData = QByteArrayLiteral("[]");
    std::optional<QByteArray> processedImagePlanData;
    bool retainsOriginalFilesWithProcessedImage = false;
    std::optional<QString> originalFilesSubdirectoryTemplate;
    QString originalFilesFilenameTemplate = QStringLiteral("{FileName}");
    bool appliesMetadataToOriginalFiles = false;
    bool extractsEmbeddedJPEG = false;
    std::optional<QByteArray> dngConversionData;
    QString sequenceStartString = QStringLiteral("1");
    // An item source object, or {"type":"inlineFilter"}.
    QByteArray itemSourceData = QByteArrayLiteral("{}");
    // "Original", "Edited", "Both".
    QString photoVersionFilterRaw = QStringLiteral("original");
    // "All", "RAW Only", "Processed Only", "Image Only", "Video Only".
    QString fileTypeFilterRaw = QStringLiteral("All");
    // JSON array of upper-case UUID texts; "[]" for none.
    QByteArray exifCameraPresetIDsData = QByteArrayLiteral("[]");
    std::optional<QByteArray> metadataStrippingData;
    // The node graph inside its version envelope.
    std::optional<QByteArray> workflowGraphData;
    QDateTime createdDate;
    QDateTime modifiedDate;

    static inline const QString databaseTableName = QStringLiteral("workflow_configs");

    // Column names for building queries.
    struct Columns {
        static inline const QString sortOrder = QStringLiteral("sortOrder");
        static inline const QString isEnabled = QStringLiteral("isEnabled");
        static inline const QString rightPanelVisible = QStringLiteral("rightPanelVisible");
        static inline const QString rightPanelGroupID = QStringLiteral("rightPanelGroupID");
    };

    static WorkflowConfigRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const WorkflowConfigRecord&, const WorkflowConfigRecord&) = default;
};

} // namespace vantrel::persistence
