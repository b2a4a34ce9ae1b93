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

// One bin preset: a row of bin_presets. `configurationData` is the JSON of
// the preset's bin configuration (bins, session-variable values, transfer
// timing), stored and compared as bytes; the record never decodes it. The
// bin preset store keeps at most one preset active.
struct BinPresetRecord {
    QUuid id;
    QString name;
    QByteArray configurationData;
    bool isActive = false;
    QDateTime createdDate;
    QDateTime modifiedDate;

    static inline const QString databaseTableName = QStringLiteral("bin_presets");
    struct Columns {
        static inline const QString name = QStringLiteral("name");
        static inline const QString isActive = QStringLiteral("isActive");
        static inline const QString createdDate = QStringLiteral("createdDate");
    };
    static BinPresetRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const BinPresetRecord&, const BinPresetRecord&) = default;
};

// The six fields under their own names, the id as upper-case text, dates as
// seconds since 2001-01-01 UTC, the configuration as Base64. Every key is
// required.
void to_json(nlohmann::json& j, const BinPresetRecord& record);
void from_json(const nlohmann::json& j, BinPresetRecord& record);

} // namespace vantrel::persistence
