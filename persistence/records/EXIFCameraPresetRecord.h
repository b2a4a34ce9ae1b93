#pragma once

#include "persistence/base/DatabaseRow.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <utility>
#include <vector>

namespace vantrel::persistence {

// One EXIF camera preset: a row of exif_camera_presets. `valuesData` is
// the JSON of the preset's EXIFCameraPresetValues; the record stores the
// bytes unchanged and compares them byte for byte.
struct EXIFCameraPresetRecord {
    QUuid id;
    QString name;
    QByteArray valuesData;
    QDateTime createdDate;
    QDateTime modifiedDate;

    static inline const QString databaseTableName = QStringLiteral("exif_camera_presets");
    struct Columns {
        static inline const QString name = QStringLiteral("name");
    };
    static EXIFCameraPresetRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const EXIFCameraPresetRecord&, const EXIFCameraPresetRecord&) = default;
};

// The preset sync payload: the five fields under their own names, the id as
// upper-case text, dates as seconds since 2001-01-01 UTC, the bytes as
// Base64. Every key is required.
void to_json(nlohmann::json& j, const EXIFCameraPresetRecord& record);
void from_json(const nlohmann::json& j, EXIFCameraPresetRecord& record);

} // namespace vantrel::persistence
