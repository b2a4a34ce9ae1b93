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

// One complete ingest configuration: a row of ingest_presets. Saved presets
// have `isLastUsed` false; the one row that remembers the settings of the
// latest ingest request has it true. The record carries what the ingest
// feature gives it and interprets nothing: the raw texts, templates and
// JSON documents are stored as they are.
//
// Every field maps to the column of the same name; UUIDs are stored as
// lower-case hyphenated text. Writing writes all 44 columns, absent
// optionals as NULL; the table's "fastIngestMethodRaw" and
// "fastIngestResolutionRaw" are not mapped (an insert leaves them NULL, an
// update keeps them). Reading substitutes no defaults: a required column
// that is missing or NULL fails the row with a kestrum::DecodingError.
struct IngestPresetRecord {
    QUuid id;
    QString name;
    qint64 sortOrder = 0;
    std::optional<QByteArray> exportFolderBookmarkData;
    std::optional<QString> exportFolderPath;
    QString subdirectoryTemplate;
    QString filenameTemplate = QStringLiteral("{FileName}");
    // "all", "rawOnly", "processedOnly", "imageOnly", "videoOnly".
    QString fileTypeFilterRaw = QStringLiteral("all");
    // "all", "lockedOnly", "unlockedOnly".
    QString lockFilterRaw = QStringLiteral("all");
    // "skip", "overwrite", "rename", "appendTimestamp".
    QString collisionHandlingRaw = QStringLiteral("skip");
    std::optional<qint64> finderTag;
    std::optional<QUuid> iptcTemplateID;
    // "none", "eject", "formatAndEject".
    QString postActionModeRaw = QStringLiteral("none");
    bool autoFormatWithoutConfirmation = false;
    // "disabled", "currentTab", "newTab", "newBackgroundTab",
    // "newTabPerSubfolder".
    std::optional<QString> destinationOpenModeRaw;
    std::optional<QUuid> afterIngestWorkflowID;
    // JSON object from session-variable name to value.
    QByteArray sessionVariableValuesData = QByteArrayLiteral("{}");
    bool isLastUsed = false;
    // JSON array of the selected ratings, ascending; absent for none.
    std::optional<QByteArray> ratingFilterData;
    // "include", "exclude".
    std::optional<QString> ratingFilterModeRaw;
    std::optional<QDateTime> dateTakenStartDate;
    std::optional<QDateTime> dateTakenEndDate;
    std::optional<qint64> dateTakenRelativeValue;
    // "hours", "days", "rollingMonths", "calendarMonths".
    std::optional<QString> dateTakenRelativeUnitRaw;
    QString sequenceStartString = QStringLiteral("1");
    QString ingestSequenceStartString = QStringLiteral("1");
    // "perSource", "acrossSources".
    QString sequenceScopeRaw = QStringLiteral("perSource");
    bool incrementalIngest = false;
    // "folder", "applePhotos".
    std::optional<QString> destinationKindRaw;
    // "libraryOnly", "existingAlbum", "template".
    std::optional<QString> applePhotosAlbumModeRaw;
    std::optional<QString> applePhotosAlbumLocalIdentifier;
    std::optional<QString> applePhotosAlbumTitle;
    std::optional<QString> albumTemplate;
    bool fastIngestEnabled = false;
    bool rawConversionEnabled = false;
    // "pixels2048", "pixels4096", "full".
    QString rawConversionResolutionRaw = QStringLiteral("pixels4096");
    // "jpeg", "heif".
    QString rawConversionFormatRaw = QStringLiteral("jpeg");
    double rawConversionQuality = 0.9;
    // "sRGB", "Display P3", "Adobe RGB".
    QString rawConversionColorSpaceRaw = QStringLiteral("sRGB");
    std::optional<QUuid> metadataSnapshotID;
    // "allFiles", "snapshotFilesOnly".
    std::optional<QString> metadataSnapshotIngestModeRaw;
    // JSON array of folder paths read with their subfolders, ascending.
    QByteArray recursiveSourcePathsData = QByteArrayLiteral("[]");
    QDateTime createdDate;
    QDateTime modifiedDate;

    static inline const QString databaseTableName = QStringLiteral("ingest_presets");

    // Column names for building queries.
    struct Columns {
        static inline const QString sortOrder = QStringLiteral("sortOrder");
        static inline const QString isLastUsed = QStringLiteral("isLastUsed");
    };

    static IngestPresetRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const IngestPresetRecord&, const IngestPresetRecord&) = default;
};

} // namespace vantrel::persistence
